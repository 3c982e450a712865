// The local services: timed, misbehaving on request, and recorded in the event log.
#include "sdk/local_services.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "engine/context.h"
#include "sdk/event_log.h"

namespace aquaturn::sdk {
namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

void Record(const char* service, std::string name, Params params = {}) {
  EventLog::Record({service, std::move(name), std::move(params)});
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& s : items) out += (out.empty() ? "" : ",") + s;
  return out;
}

std::string FormatName(const std::string& format) {
  return format == "REWARDED" ? "rewarded" : "interstitial";
}

}  // namespace

const AdPlaceholder::State& AdPlaceholder::Current() {
  static const State none;
  return stack_->empty() ? none : stack_->back().state;
}

void AdPlaceholder::Show(const std::string& format, std::function<void()> on_close) {
  stack_->push_back({{true, format, "Test ad: " + FormatName(format)}, std::move(on_close)});
}

void AdPlaceholder::Close() {
  if (stack_->empty()) return;
  std::function<void()> done = std::move(stack_->back().on_close);
  stack_->pop_back();
  if (done) done();
}

void AdPlaceholder::Reset() { stack_->clear(); }

void LocalClock::After(double seconds, std::function<void()> work) {
  due_.push_back({now_ + std::max(0.0, seconds), next_order_++, std::move(work)});
}

void LocalClock::Deliver(const std::function<void()>& callback) const {
  if (!callback) return;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  callback();  // a browser build without threads has no other thread to call back on
#else
  if (other_thread_) {
    // The SDK's own thread still belongs to this game.
    engine::Context* game = &engine::Context::Current();
    std::thread([&callback, game] {
      engine::Context::Scope scope(*game);
      callback();
    }).join();
  } else {
    callback();
  }
#endif
}

void LocalClock::Update(double now_seconds) {
  now_ = now_seconds;
  for (;;) {
    auto next = std::min_element(due_.begin(), due_.end(), [](const Due& a, const Due& b) {
      return a.time != b.time ? a.time < b.time : a.order < b.order;
    });
    if (next == due_.end() || next->time > now_) return;
    std::function<void()> work = std::move(next->work);
    due_.erase(next);
    work();
  }
}

void LocalProgressionAnalytics::Initialize() { Record("progression", "Initialize"); }

void LocalProgressionAnalytics::AddProgressionEvent(const std::string& level1,
                                                    const std::string& level2,
                                                    std::optional<int> score) {
  if (b_.progression_throws) throw std::runtime_error("progression service refused " + level1);
  Params p;
  if (!level2.empty()) p.emplace_back("level2", level2);
  if (score) p.emplace_back("score", std::to_string(*score));
  Record("progression", level1, std::move(p));
}

void LocalEventAnalytics::CheckAndFixDependencies(std::function<void(int)> done) {
  Record("events", "CheckAndFixDependencies");
  if (b_.dependency_seconds < 0) return;
  const int status = b_.dependency_status;
  LocalClock* clock = clock_;
  clock_->After(b_.dependency_seconds,
                [clock, done, status] { clock->Deliver([done, status] { done(status); }); });
}

void LocalEventAnalytics::LogEvent(const std::string& name,
                                   const std::vector<EventParameter>* parameters) {
  Params p;
  if (parameters) {
    for (const EventParameter& e : *parameters)
      p.emplace_back(e.name, e.is_number ? Number(e.number) : e.text);
  }
  Record("events", name, std::move(p));
}

void LocalAdSdk::SetSdkInitializedCallback(std::function<void()> callback) {
  initialized_ = std::move(callback);
  Record("ads", "SetSdkInitializedCallback");
}

void LocalAdSdk::SetSdkKey(const std::string& key) {
  Record("ads", "SetSdkKey", {{"length", std::to_string(key.size())}});
}

void LocalAdSdk::SetUserId(const std::string& user_id) {
  user_id_ = user_id;
  Record("ads", "SetUserId", {{"user_id", user_id}});
}

void LocalAdSdk::Initialize(const std::vector<std::string>& ad_units) {
  Record("ads", "Initialize", {{"ad_units", Join(ad_units)}});
  if (b_.init == "never") return;
  clock_->After(b_.init_seconds, [this] { clock_->Deliver(initialized_); });
  // The repeat comes a little later, when the game has already acted on the first.
  if (b_.init == "twice")
    clock_->After(b_.init_seconds + 0.5, [this] { clock_->Deliver(initialized_); });
}

void LocalAdSdk::SetHasUserConsent(bool consent) {
  Record("ads", "SetHasUserConsent", {{"consent", consent ? "true" : "false"}});
}

void LocalAdSdk::AddInterstitialHandlers(const FullScreenAdHandlers& handlers) {
  interstitial_.handlers.push_back(handlers);
  Record("ads", "AddInterstitialHandlers");
}

void LocalAdSdk::AddRewardedHandlers(const FullScreenAdHandlers& handlers) {
  rewarded_.handlers.push_back(handlers);
  Record("ads", "AddRewardedHandlers");
}

void LocalAdSdk::AddRevenuePaidHandler(const std::string& format, AdEvent handler) {
  revenue_handlers_[format].push_back(std::move(handler));
  Record("ads", "AddRevenuePaidHandler", {{"format", format}});
}

void LocalAdSdk::ClearAllTargetingData() { keywords_.clear(); }

void LocalAdSdk::SetTargetingKeywords(const std::vector<std::string>& keywords) {
  keywords_ = keywords;
}

AdInfo LocalAdSdk::Info(const Format& f, const std::string& format, const std::string& ad_unit,
                        const std::string& placement) const {
  AdInfo info;
  info.ad_unit = ad_unit;
  info.network_name = b_.network;
  info.creative_identifier = FormatName(format) + "-" + std::to_string(f.creative);
  info.ad_format = format;
  info.placement = placement;
  auto r = b_.revenue.find(format);
  info.revenue = r == b_.revenue.end() ? 0 : r->second;
  return info;
}

bool LocalAdSdk::IsInterstitialReady(const std::string&) { return interstitial_.ready; }
bool LocalAdSdk::IsRewardedAdReady(const std::string&) { return rewarded_.ready; }

void LocalAdSdk::LoadInterstitial(const std::string& ad_unit) {
  Load(interstitial_, "INTER", ad_unit);
}
void LocalAdSdk::LoadRewardedAd(const std::string& ad_unit) {
  Load(rewarded_, "REWARDED", ad_unit);
}

void LocalAdSdk::Load(Format& f, const std::string& format, const std::string& ad_unit) {
  Params p{{"format", format}};
  if (format == "INTER") p.emplace_back("keywords", Join(keywords_));
  Record("ads", "Load", std::move(p));
  if (b_.load == "never" || f.loading) return;
  f.loading = true;
  clock_->After(b_.load_seconds, [this, &f, format, ad_unit] {
    f.loading = false;
    if (b_.load == "fail") {
      for (const auto& h : f.handlers)
        clock_->Deliver([h, ad_unit] {
          if (h.load_failed) h.load_failed(ad_unit, "no fill");
        });
      return;
    }
    f.ready = true;
    ++f.creative;
    AdInfo info = Info(f, format, ad_unit, "");
    for (const auto& h : f.handlers)
      clock_->Deliver([h, ad_unit, info] {
        if (h.loaded) h.loaded(ad_unit, info);
      });
  });
}

void LocalAdSdk::ShowInterstitial(const std::string& ad_unit, const std::string& placement) {
  Show(interstitial_, "INTER", ad_unit, placement);
}

void LocalAdSdk::ShowRewardedAd(const std::string& ad_unit, const std::string& placement) {
  Show(rewarded_, "REWARDED", ad_unit, placement);
}

void LocalAdSdk::Show(Format& f, const std::string& format, const std::string& ad_unit,
                      const std::string& placement) {
  Record("ads", "Show", {{"format", format}, {"placement", placement}});
  AdInfo info = Info(f, format, ad_unit, placement);
  if (!f.ready || b_.show == "fail") {
    f.ready = false;
    clock_->After(0, [this, &f, ad_unit, info] {
      for (const auto& h : f.handlers) {
        clock_->Deliver([h, ad_unit, info] {
          if (h.failed_to_display) h.failed_to_display(ad_unit, "cannot show", info);
        });
      }
    });
    return;
  }
  f.ready = false;
  if (b_.show == "never") return;
  clock_->After(0, [this, &f, format, info] {
    for (const auto& h : f.handlers)
      clock_->Deliver([h, info] {
        if (h.displayed) h.displayed(info.ad_unit, info);
      });
    PayRevenue(info);
    AdPlaceholder::Show(format, [this, &f, format, info] { Close(f, format, info); });
    if (b_.show_seconds > 0) clock_->After(b_.show_seconds, [] { AdPlaceholder::Close(); });
  });
}

void LocalAdSdk::Close(Format& f, const std::string& format, const AdInfo& info) {
  Record("ads", "Closed", {{"format", format}});
  if (format == "REWARDED" && b_.reward) {
    for (const auto& h : f.handlers) {
      clock_->Deliver([h, info] {
        if (h.received_reward) h.received_reward(info.ad_unit, "hint", 1, info);
      });
    }
  }
  const int times = b_.close == "twice" ? 2 : b_.close == "never" ? 0 : 1;
  for (int i = 0; i < times; ++i) {
    for (const auto& h : f.handlers)
      clock_->Deliver([h, info] {
        if (h.hidden) h.hidden(info.ad_unit, info);
      });
  }
}

void LocalAdSdk::PayRevenue(const AdInfo& info) {
  if (info.ad_format == "REWARDED") {
    for (const auto& h : rewarded_.handlers)
      clock_->Deliver([h, info] {
        if (h.revenue_paid) h.revenue_paid(info.ad_unit, info);
      });
  }
  for (const AdEvent& h : revenue_handlers_[info.ad_format])
    clock_->Deliver([h, info] { h(info.ad_unit, info); });
}

void LocalAdSdk::CreateBanner(const std::string&) {
  banner_created_ = true;
  Record("ads", "CreateBanner", {{"position", "bottom_center"}});
}

void LocalAdSdk::SetBannerBackgroundColor(const std::string&, float r, float g, float b, float a) {
  Record("ads", "SetBannerBackgroundColor",
         {{"r", Number(r)}, {"g", Number(g)}, {"b", Number(b)}, {"a", Number(a)}});
}

void LocalAdSdk::SetBannerPlacement(const std::string&, const std::string& placement) {
  Record("ads", "SetBannerPlacement", {{"placement", placement}});
}

void LocalAdSdk::ShowBanner(const std::string& ad_unit) {
  Record("ads", "ShowBanner");
  if (!banner_created_) return;
  AdInfo info;
  info.ad_unit = ad_unit;
  info.network_name = b_.network;
  info.creative_identifier = "banner";
  info.ad_format = "BANNER";
  auto r = b_.revenue.find("BANNER");
  info.revenue = r == b_.revenue.end() ? 0 : r->second;
  clock_->After(0, [this, info] { PayRevenue(info); });
}

void LocalAdSdk::HideBanner(const std::string&) { Record("ads", "HideBanner"); }

AdRect LocalAdSdk::GetBannerLayout(const std::string&) {
  // A 50-point banner at the bottom of a 1080 x 1920 phone screen at 3 pixels a point.
  return banner_created_ ? AdRect{0, 1770, 1080, 150} : AdRect{};
}

void LocalAttributionSdk::Connect(const std::string& api_key) {
  Record("attribution", "Connect", {{"api_key_length", std::to_string(api_key.size())}});
}

void LocalAttributionSdk::RequestDeferredDeeplink(
    std::function<void(const DeepLinkAnswer&)> callback) {
  Record("attribution", "RequestDeferredDeeplink");
  if (b_.answer_seconds < 0) return;
  DeepLinkAnswer answer = b_.deep_link;
  LocalClock* clock = clock_;
  clock_->After(b_.answer_seconds, [clock, callback, answer] {
    clock->Deliver([callback, answer] { callback(answer); });
  });
}

void LocalAttributionPlugin::Init() { Record("attribution", "PluginInit"); }

void LocalAttributionPlugin::UpdateAttributionAdNetwork(const std::string&) {
  ++updates_;
  Record("attribution", "UpdateAttributionAdNetwork");
}

std::optional<std::string> LocalAttributionPlugin::GetAttributionAdNetwork() {
  std::optional<std::string> answer;
  if (updates_ >= b_.plugin_answers_after) answer = b_.plugin_network;
  Record("attribution", "GetAttributionAdNetwork", {{"answer", answer ? *answer : "none"}});
  return answer;
}

bool LocalNotificationService::HasPermission(const std::string&) { return granted_; }

void LocalNotificationService::RequestPermission(const std::string& permission) {
  Record("notifications", "RequestPermission", {{"permission", permission}});
}

void LocalNotificationService::CancelAllNotifications() {
  scheduled_.clear();
  Record("notifications", "CancelAllNotifications");
}

void LocalNotificationService::RegisterChannel(const NotificationChannel& channel) {
  Record("notifications", "RegisterChannel", {{"id", channel.id}, {"name", channel.name}});
}

int LocalNotificationService::SendNotification(const Notification& n,
                                               const std::string& channel_id) {
  if (b_.send_throws) throw std::runtime_error("notification service is not available");
  const int id = next_id_++;
  scheduled_[id] = n;
  Record("notifications", "SendNotification",
         {{"id", std::to_string(id)},
          {"channel", channel_id},
          {"title", n.title},
          {"fire_time", std::to_string(n.fire_time_utc)}});
  return id;
}

void LocalNotificationService::CancelNotification(int id) {
  scheduled_.erase(id);
  Record("notifications", "CancelNotification", {{"id", std::to_string(id)}});
}

LocalServices::LocalServices(const LocalServiceBehaviour& b, bool with_ads)
    : clock(b.callbacks_on_other_thread),
      progression(b.analytics),
      events(b.analytics, &clock),
      ads(with_ads ? std::make_unique<LocalAdSdk>(b.ads, &clock) : nullptr),
      attribution(b.attribution, &clock),
      attribution_plugin(b.attribution),
      sim(b.attribution.sim_country),
      notifications(b.notifications) {}

}  // namespace aquaturn::sdk
