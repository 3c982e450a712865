// Ad mediation: SDK start-up, interstitials and the per-frame update.
#include "framework/ad_mediation.h"

#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/time.h"
#include "framework/install_attribution.h"
#include "framework/player_services.h"
#include "framework/zovrel.h"
#include "sdk/main_thread_queue.h"

namespace aquaturn {

void AdMediation::ResetState() {
  _ad_mediation = nullptr;
  _end_interstitial_ad_function = nullptr;
  _running_rewarded_ad = false;
  _end_rewarded_ad_function = nullptr;
  _user_receive_reward_function = nullptr;
}

void AdMediation::Awake() {
  _ad_interstitial_showing = false;
  _ad_rewarded_showing = false;
  _ad_mediation = this;
  _interstitial_ad_unit = _android_interstitial_ad_uid;
  _rewarded_ad_unit = _android_rewarded_ad_uid;
  _banner_ad_unit = _android_banner_ad_uid;
}

void AdMediation::Init(bool init_by_ram_group) {
  if (_ad_mediation) _ad_mediation->InitAdSdk(init_by_ram_group);
}

void AdMediation::InitAdSdk(bool init_by_ram_group) {
  _init_by_ram_group = init_by_ram_group;
  _section_keywords.clear();
  for (int n = 1; n <= NUMBER_OF_SECTIONS; ++n)
    _section_keywords.push_back({"section_v1:section" + std::to_string(n)});
  sdk::AdSdk* ads = PlayerServices::ads;
  if (ads) {
    std::function<void()> initialized = [] {
      if (_ad_mediation) _ad_mediation->_sdk_initialized_event_called = true;
    };
    ads->SetSdkInitializedCallback(sdk::MainThreadQueue::Deferred(initialized));
  }
  UpdateUserData();
  if (!ads) {
    engine::Log::Info("No ad service configured: the game plays without ads");
    return;
  }
  ads->SetSdkKey(_sdk_key);
  ads->SetUserId("V3__" + _abtest_placement_name + "__" + std::to_string(Zovrel::_ram_bucket) +
                 "__" + _user_id);
  std::vector<std::string> units;
  if (!init_by_ram_group || Zovrel::_ram_bucket >= 2) units.push_back(_interstitial_ad_unit);
  if (!init_by_ram_group || Zovrel::_ram_bucket >= 1) units.push_back(_rewarded_ad_unit);
  units.push_back(_banner_ad_unit);
  ads->Initialize(units);
}

void AdMediation::SetABTest(const std::string& text) {
  if (_ad_mediation) _ad_mediation->_abtest_placement_name = text;
}

void AdMediation::AdSdkInitialized() {
  // A second initialised callback would register every handler again and count each
  // revenue record twice: the second stage runs once.
  if (_ads_initialized || !PlayerServices::ads) {
    engine::Log::Warning("Ad SDK reported itself initialised again; ignored");
    return;
  }
  PlayerServices::ads->SetHasUserConsent(true);
  InstallAttribution::Init();
  InitializeInterstitialAds();
  InitializeRewardedAds();
  InitializeBannerAds();
  _ads_initialized = true;
}

void AdMediation::InitializeInterstitialAds() {
  using sdk::MainThreadQueue;
  using Event = std::function<void(std::string, sdk::AdInfo)>;
  sdk::FullScreenAdHandlers h;
  auto wrap = [](Event e) {
    auto d = MainThreadQueue::Deferred(std::move(e));
    return [d](const std::string& unit, const sdk::AdInfo& info) { d(unit, info); };
  };
  h.loaded = wrap([](std::string, sdk::AdInfo info) {
    if (!_ad_mediation) return;
    _ad_mediation->_log_interstitial_ad_network = info.network_name;
    _ad_mediation->_interstitial_creative = info.creative_identifier;
  });
  auto failed = MainThreadQueue::Deferred(std::function<void(std::string)>([](std::string) {
    if (!_ad_mediation) return;
    _ad_mediation->_log_interstitial_ad_network = "None";
    _ad_mediation->_interstitial_creative = "None";
  }));
  h.load_failed = [failed](const std::string& unit, const std::string&) { failed(unit); };
  h.displayed = wrap([](std::string, sdk::AdInfo) {
    if (!_ad_mediation) return;
    _ad_mediation->_log_interstitial_displayed = true;
    _ad_mediation->_log_interstitial_displayed_ad_network =
        _ad_mediation->_log_interstitial_ad_network;
    _ad_mediation->interstitial_displayed_ = true;
  });
  h.clicked = [](const std::string&, const sdk::AdInfo&) {};
  h.hidden = wrap([](std::string, sdk::AdInfo) {
    if (_ad_mediation) _ad_mediation->OnInterstitialShowEnded(true);
  });
  auto display_failed = MainThreadQueue::Deferred(std::function<void(std::string)>([](std::string) {
    if (_ad_mediation) _ad_mediation->OnInterstitialShowEnded(false);
  }));
  h.failed_to_display = [display_failed](const std::string& unit, const std::string&,
                                         const sdk::AdInfo&) { display_failed(unit); };
  PlayerServices::ads->AddInterstitialHandlers(h);
  // Revenue records go straight into their own guarded queue, from whatever thread.
  for (const char* format : {"INTER", "REWARDED", "BANNER", "MREC"}) {
    PlayerServices::ads->AddRevenuePaidHandler(
        format, [](const std::string& unit, const sdk::AdInfo& info) {
          if (_ad_mediation) _ad_mediation->OnAdRevenuePaidEvent(unit, info);
        });
  }
}

void AdMediation::OnInterstitialShowEnded(bool hidden) {
  if (hidden) {
    _log_interstitial_hidden = true;
    _log_interstitial_hidden_ad_network = _log_interstitial_ad_network;
    _last_time_interstitial_showed = engine::Time::unscaledTime();
  } else {
    _log_interstitial_displayed_fail = true;
    _log_interstitial_displayed_fail_ad_network = _log_interstitial_ad_network;
  }
  _run_end_interstitial_ad_function = true;
  _ad_interstitial_showing = false;
  _run_load_interstitial_ad = true;
  _run_load_interstitial_ad_timer = 0;
}

bool AdMediation::IsInitialized() { return _ad_mediation && _ad_mediation->_ads_initialized; }

void AdMediation::LoadInterstitialAd() {
  AdMediation* m = _ad_mediation;
  if (!m || !PlayerServices::ads) return;
  if ((m->_init_by_ram_group && Zovrel::_ram_bucket <= 1) || !m->_ads_initialized ||
      PlayerServices::ads->IsInterstitialReady(m->_interstitial_ad_unit)) {
    return;
  }
  engine::Log::Info("LoadInterstitial");
  m->LoadInterstitial(m->_interstitial_ad_unit);
}

void AdMediation::LoadInterstitial(const std::string& ad_unit) {
  const float since = engine::Time::unscaledTime() - _last_time_interstitial_showed;
  const int section =
      std::clamp(static_cast<int>(std::floor(since / 6.0f)) + 1, 1, NUMBER_OF_SECTIONS);
  SetSectionKeywords(section);
  PlayerServices::ads->LoadInterstitial(ad_unit);
}

void AdMediation::SetSectionKeywords(int section) {
  PlayerServices::ads->ClearAllTargetingData();
  if (section >= 1 && section <= NUMBER_OF_SECTIONS &&
      static_cast<int>(_section_keywords.size()) >= section) {
    PlayerServices::ads->SetTargetingKeywords(
        _section_keywords[static_cast<std::size_t>(section - 1)]);
  }
}

void AdMediation::MuteFor(const char* format) {
  // One saved volume for both formats: a rewarded ad opened over an interstitial must not
  // save the muted 0 as the volume to come back to.
  if (muted_by_.empty()) {
    _volume_before_ad = engine::Audio::masterVolume();
    engine::Audio::SetMasterVolume(0);
  }
  muted_by_.insert(format);
}

void AdMediation::ReleaseMuteFor(const char* format) {
  if (muted_by_.erase(format) == 0 || !muted_by_.empty()) return;
  engine::Audio::SetMasterVolume(_volume_before_ad);
}

void AdMediation::ShowInterstitialAd(
    const EndInterstitialAdFunction& end_interstitial_ad_function) {
  AdMediation* m = _ad_mediation;
  if (!m || !m->_ads_initialized || m->_ad_interstitial_showing || !PlayerServices::ads) {
    if (end_interstitial_ad_function) end_interstitial_ad_function();
    return;
  }
  _end_interstitial_ad_function = end_interstitial_ad_function;
  LoadInterstitialAd();
  if (!PlayerServices::ads->IsInterstitialReady(m->_interstitial_ad_unit)) {
    EndInterstitialAdFunction end = std::move(_end_interstitial_ad_function.get());
    _end_interstitial_ad_function = nullptr;
    if (end) end();
    return;
  }
  m->_ad_interstitial_showing = true;
  m->_ad_interstitial_network = m->_log_interstitial_ad_network;
  m->interstitial_shown_at_ = engine::Time::unscaledTime();
  m->interstitial_displayed_ = false;
  m->MuteFor("INTER");
  PlayerServices::ads->ShowInterstitial(m->_interstitial_ad_unit, m->_ad_placement_name);
  m->_log_interstitial_show = true;
  m->_log_interstitial_show_ad_network = m->_log_interstitial_ad_network;
}

bool AdMediation::InterstitialAdLoaded() {
  return IsInitialized() && PlayerServices::ads &&
         PlayerServices::ads->IsInterstitialReady(_ad_mediation->_interstitial_ad_unit);
}

bool AdMediation::IsInterstitialAdRunning() {
  return _ad_mediation && _ad_mediation->_ad_interstitial_showing;
}
std::string AdMediation::InterstitialAdNetwork() {
  return _ad_mediation ? _ad_mediation->_ad_interstitial_network : "";
}
std::string AdMediation::InterstitialCreative() {
  return _ad_mediation ? _ad_mediation->_interstitial_creative : "None";
}

void AdMediation::CheckShowTimeouts() {
  const float now = engine::Time::unscaledTime();
  auto overdue = [this, now](float shown_at, bool displayed) {
    const float waited = now - shown_at;
    return (!displayed && waited > _ad_display_timeout_seconds) ||
           waited > _ad_close_timeout_seconds;
  };
  if (_ad_interstitial_showing && overdue(interstitial_shown_at_, interstitial_displayed_)) {
    engine::Log::Warning("Interstitial did not call back in time; counted as failed to show");
    OnInterstitialShowEnded(false);
  }
  if (_ad_rewarded_showing && overdue(rewarded_shown_at_, rewarded_displayed_)) {
    engine::Log::Warning("Rewarded ad did not call back in time; counted as failed to show");
    OnRewardedShowEnded(false);
  }
}

void AdMediation::ReportAnalyticsFlags() {
  struct Flag {
    bool* set;
    std::string* network;
    const char* prefix;
  };
  for (const Flag& f :
       {Flag{&_log_interstitial_show, &_log_interstitial_show_ad_network, "InterstitialShow_"},
        Flag{&_log_interstitial_displayed, &_log_interstitial_displayed_ad_network,
             "InterstitialDisplayed_"},
        Flag{&_log_interstitial_displayed_fail, &_log_interstitial_displayed_fail_ad_network,
             "InterstitialDisplayedFail_"},
        Flag{&_log_interstitial_hidden, &_log_interstitial_hidden_ad_network,
             "InterstitialHidden_"},
        Flag{&_log_rewarded_show, &_log_rewarded_show_ad_network, "RewardedShow_"},
        Flag{&_log_rewarded_displayed, &_log_rewarded_displayed_ad_network, "RewardedDisplayed_"},
        Flag{&_log_rewarded_displayed_fail, &_log_rewarded_displayed_fail_ad_network,
             "RewardedDisplayedFail_"},
        Flag{&_log_rewarded_hidden, &_log_rewarded_hidden_ad_network, "RewardedHidden_"}}) {
    if (!*f.set) continue;
    Zovrel::Analytics(f.prefix + *f.network, true);
    *f.set = false;
    *f.network = "None";
  }
}

void AdMediation::EndInterstitial() {
  ReleaseMuteFor("INTER");
  // Cleared once run: a duplicate close must not run the game's callback a second time.
  EndInterstitialAdFunction end = std::move(_end_interstitial_ad_function.get());
  _end_interstitial_ad_function = nullptr;
  if (end) end();
  _run_end_interstitial_ad_function = false;
  LoadInterstitialAd();
}

void AdMediation::Update() {
  CheckShowTimeouts();
  ReportAnalyticsFlags();
  if (_run_end_interstitial_ad_function) EndInterstitial();
  if (_run_end_rewarded_ad_function) {
    ReleaseMuteFor("REWARDED");
    if (_end_rewarded_ad_function) _end_rewarded_ad_function();
    _run_end_rewarded_ad_function = false;
  }
  if (_run_user_receive_reward_function) {
    if (_user_receive_reward_function) _user_receive_reward_function(_reward_type);
    _run_user_receive_reward_function = false;
  }
  std::vector<sdk::AdInfo> records;
  {
    std::lock_guard<std::mutex> lock(_ad_revenue_paid_events.mutex);
    records.swap(_ad_revenue_paid_events.records);
    _ad_revenue_paid_events.records.reserve(10);
  }
  for (const sdk::AdInfo& r : records) OnAdRevenuePaidEventFromUpdate(r);
  if (_sdk_initialized_event_called) {
    AdSdkInitialized();
    _sdk_initialized_event_called = false;
  }
  const float now = engine::Time::unscaledTime();
  const float dt = now - last_update_time_;  // the unscaled length of this frame
  last_update_time_ = now;
  if (_run_load_interstitial_ad) {
    _run_load_interstitial_ad_timer -= dt;
    if (_run_load_interstitial_ad_timer < 0) {
      LoadInterstitialAd();
      _run_load_interstitial_ad = false;
    }
  }
  if (_run_load_rewarded_ad) {
    _run_load_rewarded_ad_timer -= dt;
    if (_run_load_rewarded_ad_timer < 0) {
      LoadRewardedAd();
      _run_load_rewarded_ad = false;
    }
  }
  if (now - _last_call_to_load_interstitial_ad >= SECONDS_BETWEEN_LOAD_INTERSTITIALS) {
    _last_call_to_load_interstitial_ad = now;
    LoadInterstitialAd();
  }
}

std::size_t AdMediation::queued_revenue_records() {
  std::lock_guard<std::mutex> lock(_ad_revenue_paid_events.mutex);
  return _ad_revenue_paid_events.records.size();
}

void AdMediation::OnAdRevenuePaidEvent(const std::string&, const sdk::AdInfo& info) {
  std::lock_guard<std::mutex> lock(_ad_revenue_paid_events.mutex);
  _ad_revenue_paid_events.records.push_back(info);
}

}  // namespace aquaturn
