// Ad mediation: rewarded ads with their wait routine and retries, and the banner.
#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/time.h"
#include "framework/ad_mediation.h"
#include "framework/player_services.h"
#include "framework/zovrel.h"
#include "sdk/main_thread_queue.h"

namespace aquaturn {

void AdMediation::ShowRewardedAd(int reward_type,
                                 const UserReceiveRewardFunction& user_receive_reward_function,
                                 engine::GameObject* indicator,
                                 const EndRewardedAdFunction& end_rewarded_ad_function,
                                 int timeout_seconds) {
  AdMediation* m = _ad_mediation;
  if (m && !_running_rewarded_ad && m->_ads_initialized) {
    _end_rewarded_ad_function = end_rewarded_ad_function;
    _user_receive_reward_function = user_receive_reward_function;
    _running_rewarded_ad = true;
    LoadRewardedAd();
    m->_reward_type = reward_type;
    engine::Log::Info("Waiting for reward ad load");
    engine::Routines::Start(m->WaitForAdLoad(indicator, timeout_seconds));
    return;
  }
  if (end_rewarded_ad_function) end_rewarded_ad_function();
  if (m) {
    m->_run_load_rewarded_ad = true;
    m->_run_load_rewarded_ad_timer = 0;
  }
}

engine::Routine AdMediation::WaitForAdLoad(engine::GameObject* indicator, int timeout_seconds) {
  const std::string type = std::to_string(_reward_type);
  Zovrel::Analytics("WaitForRewardAd", true);
  Zovrel::Analytics("WaitForRewardAd" + type, true);
  const float start = engine::Time::realtimeSinceStartup();
  CanvasGroup* group = indicator ? indicator->GetComponent<CanvasGroup>() : nullptr;
  if (indicator) {
    if (group) group->alpha = 0;
    indicator->SetActive(true);
  }
  for (;;) {
    const float elapsed = engine::Time::realtimeSinceStartup() - start;
    sdk::AdSdk* ads = PlayerServices::ads;
    const bool ready = ads && ads->IsRewardedAdReady(_rewarded_ad_unit);
    if (elapsed >= static_cast<float>(timeout_seconds)) {
      const std::string r = ready ? "True" : "False";
      Zovrel::Analytics("WaitForRewardAdFail" + r, true);
      Zovrel::Analytics("WaitForRewardAdFail" + type + r, true);
      if (indicator) indicator->SetActive(false);
      _running_rewarded_ad = false;
      if (_end_rewarded_ad_function) _end_rewarded_ad_function();
      co_return;
    }
    if (group) group->alpha = std::min(elapsed, 1.0f);
    if (!ready) {
      co_await engine::NextFrame{};
      continue;
    }
    engine::Log::Info("Finished loading rewarded ad");
    MuteFor("REWARDED");
    _ad_rewarded_showing = true;
    rewarded_shown_at_ = engine::Time::unscaledTime();
    rewarded_displayed_ = false;
    ads->ShowRewardedAd(_rewarded_ad_unit, _ad_placement_name);
    _ad_rewarded_network = _log_rewarded_ad_network;
    _log_rewarded_show = true;
    _log_rewarded_show_ad_network = _ad_rewarded_network;
    Zovrel::Analytics("WaitForRewardSuccess", true);
    Zovrel::Analytics("WaitForRewardSuccess" + type, true);
    if (indicator) indicator->SetActive(false);
    co_return;
  }
}

void AdMediation::InitializeRewardedAds() {
  using sdk::MainThreadQueue;
  using Event = std::function<void(std::string, sdk::AdInfo)>;
  auto wrap = [](Event e) {
    auto d = MainThreadQueue::Deferred(std::move(e));
    return [d](const std::string& unit, const sdk::AdInfo& info) { d(unit, info); };
  };
  sdk::FullScreenAdHandlers h;
  h.loaded = wrap([](std::string, sdk::AdInfo info) {
    if (!_ad_mediation) return;
    _ad_mediation->_rewarded_retryAttempt = 0;
    _ad_mediation->_log_rewarded_ad_network = info.network_name;
    _ad_mediation->_rewarded_creative = info.creative_identifier;
  });
  auto failed = MainThreadQueue::Deferred(std::function<void(std::string)>([](std::string) {
    AdMediation* m = _ad_mediation;
    if (!m) return;
    m->_rewarded_retryAttempt += 1;
    float delay = std::pow(2.0f, static_cast<float>(std::min(m->_rewarded_retryAttempt, 6)));
    if (m->_run_load_rewarded_ad) delay = std::min(m->_run_load_rewarded_ad_timer, delay);
    m->_run_load_rewarded_ad = true;
    m->_run_load_rewarded_ad_timer = delay;
    m->_log_rewarded_ad_network = "None";
    m->_rewarded_creative = "None";
  }));
  h.load_failed = [failed](const std::string& unit, const std::string&) { failed(unit); };
  h.displayed = wrap([](std::string, sdk::AdInfo) {
    if (!_ad_mediation) return;
    _ad_mediation->_log_rewarded_displayed = true;
    _ad_mediation->_log_rewarded_displayed_ad_network = _ad_mediation->_log_rewarded_ad_network;
    _ad_mediation->rewarded_displayed_ = true;
  });
  h.clicked = [](const std::string&, const sdk::AdInfo&) {};
  h.revenue_paid = [](const std::string&, const sdk::AdInfo&) {};  // the common handler queues it
  h.hidden = wrap([](std::string, sdk::AdInfo) {
    if (_ad_mediation) _ad_mediation->OnRewardedShowEnded(true);
  });
  auto display_failed = MainThreadQueue::Deferred(std::function<void(std::string)>([](std::string) {
    if (_ad_mediation) _ad_mediation->OnRewardedShowEnded(false);
  }));
  h.failed_to_display = [display_failed](const std::string& unit, const std::string&,
                                         const sdk::AdInfo&) { display_failed(unit); };
  auto reward = MainThreadQueue::Deferred(std::function<void(std::string)>([](std::string) {
    if (_ad_mediation) _ad_mediation->_run_user_receive_reward_function = true;
  }));
  h.received_reward = [reward](const std::string& unit, const std::string&, int,
                               const sdk::AdInfo&) { reward(unit); };
  PlayerServices::ads->AddRewardedHandlers(h);
}

void AdMediation::OnRewardedShowEnded(bool hidden) {
  _ad_rewarded_showing = false;
  if (hidden) {
    _log_rewarded_hidden = true;
    _log_rewarded_hidden_ad_network = _log_rewarded_ad_network;
  } else {
    _log_rewarded_displayed_fail = true;
    _log_rewarded_displayed_fail_ad_network = _log_rewarded_ad_network;
  }
  _running_rewarded_ad = false;
  _run_end_rewarded_ad_function = true;
}

void AdMediation::LoadRewardedAd() {
  AdMediation* m = _ad_mediation;
  if (!m || (m->_init_by_ram_group && Zovrel::_ram_bucket == 0) || !m->_ads_initialized) return;
  m->LoadRewarded();
}

void AdMediation::LoadRewarded() {
  if (PlayerServices::ads) PlayerServices::ads->LoadRewardedAd(_rewarded_ad_unit);
}

bool AdMediation::isRewardedAdReady() {
  return IsInitialized() && PlayerServices::ads &&
         PlayerServices::ads->IsRewardedAdReady(_ad_mediation->_rewarded_ad_unit);
}

bool AdMediation::IsRewardedAdRunning() {
  return _ad_mediation && _ad_mediation->_ad_rewarded_showing;
}
std::string AdMediation::RewardedAdNetwork() {
  return _ad_mediation ? _ad_mediation->_ad_rewarded_network : "";
}
std::string AdMediation::RewardedCreative() {
  return _ad_mediation ? _ad_mediation->_rewarded_creative : "None";
}

void AdMediation::InitializeBannerAds() { CreateBannerAd(); }

void AdMediation::CreateBannerAd() {
  PlayerServices::ads->CreateBanner(_banner_ad_unit);
  PlayerServices::ads->SetBannerBackgroundColor(_banner_ad_unit, 0, 0.5f, 0.5f, 0);
}

void AdMediation::LoadBannerAd() {
  AdMediation* m = _ad_mediation;
  if (!m || !m->_ads_initialized || !PlayerServices::ads) return;
  m->_banner_on = true;
  if (!m->_ad_placement_name.empty())
    PlayerServices::ads->SetBannerPlacement(m->_banner_ad_unit, m->_ad_placement_name);
  PlayerServices::ads->ShowBanner(m->_banner_ad_unit);
}

void AdMediation::UnloadBannerAd() {
  AdMediation* m = _ad_mediation;
  if (!m) return;
  m->_banner_on = false;
  if (m->_ads_initialized && PlayerServices::ads)
    PlayerServices::ads->HideBanner(m->_banner_ad_unit);
}

bool AdMediation::IsBannerOn() { return _ad_mediation && _ad_mediation->_banner_on; }

engine::Rect AdMediation::GetBannerLayout() {
  if (!_ad_mediation || !PlayerServices::ads) return {};
  sdk::AdRect r = PlayerServices::ads->GetBannerLayout(_ad_mediation->_banner_ad_unit);
  return {r.x, r.y, r.width, r.height};
}

float AdMediation::GetBannerHeightRatio() {
  engine::Rect r = GetBannerLayout();
  const float s = r.y + r.height;
  const float ratio = s > 0 ? r.height / s : 0;
  return std::clamp(ratio, 0.0f, 0.15f);
}

}  // namespace aquaturn
