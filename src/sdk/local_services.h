// Local stand-ins of the outside services: they answer like the real ones (later, sometimes
// not at all, sometimes twice, on another thread) as their behaviour says, and record every
// call in the EventLog. Timed answers come in Update, which the game calls once a frame.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/context.h"
#include "sdk/services.h"

namespace aquaturn::sdk {

struct LocalAdBehaviour {
  std::string init =
      "once";  // "once", "twice" (the initialised callback again 0.5 s later), "never"
  double init_seconds = 1.0;   // from Initialize to the initialised callback
  std::string load = "ok";     // "ok", "fail", "never" (no answer at all)
  double load_seconds = 1.0;   // from a load request to its answer
  std::string show = "ok";     // "ok", "fail" (failed-to-display), "never" (no callback at all)
  std::string close = "once";  // "once", "twice" (a duplicate hidden callback), "never"
  double show_seconds = 3.0;   // a shown ad closes itself after this; 0: only AdPlaceholder::Close
  bool reward = true;          // a rewarded ad grants its reward just before it closes
  std::map<std::string, double> revenue{{"INTER", 0.01}, {"REWARDED", 0.02}, {"BANNER", 0.001}};
  std::string network = "LocalAds";
};

struct LocalAnalyticsBehaviour {
  int dependency_status = 0;        // 0 available; anything else fails the check
  double dependency_seconds = 0.5;  // from the check's start to its answer; < 0: never
  bool progression_throws = false;  // every progression event throws
  std::optional<AbTest> ab_test;    // the A/B test the service delivers; none: no test
};

struct LocalAttributionBehaviour {
  double answer_seconds = 1.0;  // from Connect to the deferred deep link answer; < 0: never
  DeepLinkAnswer deep_link;     // the keys of the answer
  std::optional<std::string> plugin_network;  // what the plug-in finally reports; none: nothing
  int plugin_answers_after = 0;  // UpdateAttributionAdNetwork calls before the plug-in reports
  std::optional<std::string> sim_country;  // none: no SIM (browser, desktop)
};

struct LocalNotificationBehaviour {
  bool granted = false;      // the permission is granted from the start
  bool send_throws = false;  // every send throws
};

struct LocalServiceBehaviour {
  LocalAdBehaviour ads;
  LocalAnalyticsBehaviour analytics;
  LocalAttributionBehaviour attribution;
  LocalNotificationBehaviour notifications;
  bool callbacks_on_other_thread = false;  // every callback is called on a thread of its own
  int device_memory_mb = 4096;  // the headless device's memory (the memory class of the ads)
};

// The full-screen "test ad" a local ad shows: the windowed front ends draw it with its label
// and a close control, which calls Close. Main thread only.
class AdPlaceholder {
 public:
  struct State {
    bool visible = false;
    std::string format;  // "INTER" or "REWARDED"
    std::string label;   // "Test ad: interstitial"
  };
  // The ad on top (a rewarded ad may open over an interstitial); not visible when none.
  static const State& Current();
  static void Close();  // the close control: closes the ad on top
  static void Show(const std::string& format, std::function<void()> on_close);
  static void Reset();

 private:
  struct Entry {
    State state;
    std::function<void()> on_close;
  };
  static inline engine::PerGame<std::vector<Entry>> stack_;
};

// Runs timed answers; shared by the local services of one run.
class LocalClock {
 public:
  explicit LocalClock(bool other_thread) : other_thread_(other_thread) {}
  double now() const { return now_; }
  void After(double seconds, std::function<void()> work);
  // Calls an SDK callback as the behaviour says: here, or on a thread of its own.
  void Deliver(const std::function<void()>& callback) const;
  void Update(double now_seconds);

 private:
  struct Due {
    double time;
    long long order;
    std::function<void()> work;
  };
  [[maybe_unused]] bool other_thread_;  // unused where there are no threads
  double now_ = 0;
  long long next_order_ = 0;
  std::vector<Due> due_;
};

class LocalProgressionAnalytics final : public ProgressionAnalytics {
 public:
  explicit LocalProgressionAnalytics(const LocalAnalyticsBehaviour& b) : b_(b) {}
  void Initialize() override;
  void AddProgressionEvent(const std::string& level1, const std::string& level2,
                           std::optional<int> score) override;

 private:
  LocalAnalyticsBehaviour b_;
};

class LocalEventAnalytics final : public EventAnalytics {
 public:
  LocalEventAnalytics(const LocalAnalyticsBehaviour& b, LocalClock* clock) : b_(b), clock_(clock) {}
  void CheckAndFixDependencies(std::function<void(int)> done) override;
  void LogEvent(const std::string& name, const std::vector<EventParameter>* parameters) override;
  std::optional<AbTest> DeliveredAbTest() const override { return b_.ab_test; }

 private:
  LocalAnalyticsBehaviour b_;
  LocalClock* clock_;
};

class LocalAdSdk final : public AdSdk {
 public:
  LocalAdSdk(const LocalAdBehaviour& b, LocalClock* clock) : b_(b), clock_(clock) {}
  void SetSdkInitializedCallback(std::function<void()> callback) override;
  void SetSdkKey(const std::string& key) override;
  void SetUserId(const std::string& user_id) override;
  void Initialize(const std::vector<std::string>& ad_units) override;
  void SetHasUserConsent(bool consent) override;
  void AddInterstitialHandlers(const FullScreenAdHandlers& handlers) override;
  void AddRewardedHandlers(const FullScreenAdHandlers& handlers) override;
  void AddRevenuePaidHandler(const std::string& format, AdEvent handler) override;
  void ClearAllTargetingData() override;
  void SetTargetingKeywords(const std::vector<std::string>& keywords) override;
  bool IsInterstitialReady(const std::string& ad_unit) override;
  void LoadInterstitial(const std::string& ad_unit) override;
  void ShowInterstitial(const std::string& ad_unit, const std::string& placement) override;
  bool IsRewardedAdReady(const std::string& ad_unit) override;
  void LoadRewardedAd(const std::string& ad_unit) override;
  void ShowRewardedAd(const std::string& ad_unit, const std::string& placement) override;
  void CreateBanner(const std::string& ad_unit) override;
  void SetBannerBackgroundColor(const std::string& ad_unit, float r, float g, float b,
                                float a) override;
  void SetBannerPlacement(const std::string& ad_unit, const std::string& placement) override;
  void ShowBanner(const std::string& ad_unit) override;
  void HideBanner(const std::string& ad_unit) override;
  AdRect GetBannerLayout(const std::string& ad_unit) override;

  const std::string& user_id() const { return user_id_; }
  const std::vector<std::string>& keywords() const { return keywords_; }

 private:
  struct Format {
    std::vector<FullScreenAdHandlers> handlers;
    bool ready = false;
    bool loading = false;
    int creative = 0;
  };
  void Load(Format& f, const std::string& format, const std::string& ad_unit);
  void Show(Format& f, const std::string& format, const std::string& ad_unit,
            const std::string& placement);
  void Close(Format& f, const std::string& format, const AdInfo& info);
  AdInfo Info(const Format& f, const std::string& format, const std::string& ad_unit,
              const std::string& placement) const;
  void PayRevenue(const AdInfo& info);

  LocalAdBehaviour b_;
  LocalClock* clock_;
  std::function<void()> initialized_;
  std::string user_id_;
  std::vector<std::string> keywords_;
  Format interstitial_;
  Format rewarded_;
  std::map<std::string, std::vector<AdEvent>> revenue_handlers_;
  bool banner_created_ = false;
};

class LocalAttributionSdk final : public AttributionSdk {
 public:
  LocalAttributionSdk(const LocalAttributionBehaviour& b, LocalClock* clock)
      : b_(b), clock_(clock) {}
  void Connect(const std::string& api_key) override;
  void RequestDeferredDeeplink(std::function<void(const DeepLinkAnswer&)> callback) override;

 private:
  LocalAttributionBehaviour b_;
  LocalClock* clock_;
};

class LocalAttributionPlugin final : public AttributionPlugin {
 public:
  explicit LocalAttributionPlugin(const LocalAttributionBehaviour& b) : b_(b) {}
  void Init() override;
  void UpdateAttributionAdNetwork(const std::string& api_key) override;
  std::optional<std::string> GetAttributionAdNetwork() override;

 private:
  LocalAttributionBehaviour b_;
  int updates_ = 0;
};

class LocalSimCountry final : public SimCountry {
 public:
  explicit LocalSimCountry(std::optional<std::string> country) : country_(std::move(country)) {}
  std::optional<std::string> CountryIso() override { return country_; }

 private:
  std::optional<std::string> country_;
};

class LocalNotificationService final : public NotificationService {
 public:
  explicit LocalNotificationService(const LocalNotificationBehaviour& b)
      : b_(b), granted_(b.granted) {}
  bool HasPermission(const std::string& permission) override;
  void RequestPermission(const std::string& permission) override;
  void CancelAllNotifications() override;
  void RegisterChannel(const NotificationChannel& channel) override;
  int SendNotification(const Notification& notification, const std::string& channel_id) override;
  void CancelNotification(int id) override;

  const std::map<int, Notification>& scheduled() const { return scheduled_; }

 private:
  LocalNotificationBehaviour b_;
  bool granted_;
  int next_id_ = 1;
  std::map<int, Notification> scheduled_;
};

// One run's set of local services. `ads` is null when no ad service is configured.
struct LocalServices {
  explicit LocalServices(const LocalServiceBehaviour& behaviour, bool with_ads);
  void Update(double now_seconds) { clock.Update(now_seconds); }

  LocalClock clock;
  LocalProgressionAnalytics progression;
  LocalEventAnalytics events;
  std::unique_ptr<LocalAdSdk> ads;
  LocalAttributionSdk attribution;
  LocalAttributionPlugin attribution_plugin;
  LocalSimCountry sim;
  LocalNotificationService notifications;
};

}  // namespace aquaturn::sdk
