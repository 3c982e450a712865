// The outside services the game talks to: two analytics services, the ad mediation SDK, the
// install attribution SDK and its plug-in, the SIM country and local notifications. A real
// SDK plugs in behind these; the local ones (local_services.h) behave like them.
//
// Callbacks may be called on any thread. The game never hands an SDK its own handlers: it
// hands wrappers that post into MainThreadQueue, so game fields are written on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace aquaturn::sdk {

// One named value of an event: text or number.
struct EventParameter {
  std::string name;
  std::string text;
  double number = 0;
  bool is_number = false;

  static EventParameter Text(std::string name, std::string value) {
    return {std::move(name), std::move(value), 0, false};
  }
  static EventParameter Number(std::string name, double value) {
    return {std::move(name), "", value, true};
  }
};

// An A/B test as a studio's analytics service delivers it to the game: its key, the values a
// player may get (the first is the default) and optionally the odds of each.
struct AbTest {
  std::string name;
  std::vector<int> values;
  std::optional<std::vector<float>> odds;
};

// Receives progression events, all with the status Complete. Calls may throw.
class ProgressionAnalytics {
 public:
  virtual ~ProgressionAnalytics() = default;
  virtual void Initialize() = 0;
  // `level2` empty: a one-level event.
  virtual void AddProgressionEvent(const std::string& level1, const std::string& level2,
                                   std::optional<int> score) = 0;
};

// Named events; usable once its dependency check has answered with status 0.
class EventAnalytics {
 public:
  virtual ~EventAnalytics() = default;
  virtual void CheckAndFixDependencies(std::function<void(int status)> done) = 0;
  // The A/B test the service runs for this game, if any; asked once, at the start.
  virtual std::optional<AbTest> DeliveredAbTest() const { return std::nullopt; }
  // `parameters` null: a bare event.
  virtual void LogEvent(const std::string& name, const std::vector<EventParameter>* parameters) = 0;
};

// What the ad SDK reports about one ad.
struct AdInfo {
  std::string ad_unit;
  std::string network_name;
  std::string creative_identifier;
  std::string ad_format;  // "INTER", "REWARDED", "BANNER", "MREC"
  std::string placement;
  double revenue = 0;  // US dollars
};

struct AdRect {
  float x = 0;
  float y = 0;  // from the top of the screen
  float width = 0;
  float height = 0;
};

using AdEvent = std::function<void(const std::string& ad_unit, const AdInfo& info)>;
using AdErrorEvent = std::function<void(const std::string& ad_unit, const std::string& error)>;
using AdDisplayErrorEvent =
    std::function<void(const std::string& ad_unit, const std::string& error, const AdInfo& info)>;
using AdRewardEvent = std::function<void(const std::string& ad_unit, const std::string& label,
                                         int amount, const AdInfo& info)>;

// Handlers of one full-screen format. Adding handlers appends, as SDK events do: a handler
// added twice is called twice.
struct FullScreenAdHandlers {
  AdEvent loaded;
  AdErrorEvent load_failed;
  AdEvent displayed;
  AdEvent clicked;
  AdEvent hidden;
  AdDisplayErrorEvent failed_to_display;
  AdEvent revenue_paid;           // rewarded only: the format's own revenue event
  AdRewardEvent received_reward;  // rewarded only
};

class AdSdk {
 public:
  virtual ~AdSdk() = default;
  virtual void SetSdkInitializedCallback(std::function<void()> callback) = 0;
  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void SetUserId(const std::string& user_id) = 0;
  virtual void Initialize(const std::vector<std::string>& ad_units) = 0;
  virtual void SetHasUserConsent(bool consent) = 0;

  virtual void AddInterstitialHandlers(const FullScreenAdHandlers& handlers) = 0;
  virtual void AddRewardedHandlers(const FullScreenAdHandlers& handlers) = 0;
  // `format`: "INTER", "REWARDED", "BANNER" or "MREC".
  virtual void AddRevenuePaidHandler(const std::string& format, AdEvent handler) = 0;

  virtual void ClearAllTargetingData() = 0;
  virtual void SetTargetingKeywords(const std::vector<std::string>& keywords) = 0;

  virtual bool IsInterstitialReady(const std::string& ad_unit) = 0;
  virtual void LoadInterstitial(const std::string& ad_unit) = 0;
  // `placement` empty: none.
  virtual void ShowInterstitial(const std::string& ad_unit, const std::string& placement) = 0;
  virtual bool IsRewardedAdReady(const std::string& ad_unit) = 0;
  virtual void LoadRewardedAd(const std::string& ad_unit) = 0;
  virtual void ShowRewardedAd(const std::string& ad_unit, const std::string& placement) = 0;

  virtual void CreateBanner(const std::string& ad_unit) = 0;  // at the bottom centre
  virtual void SetBannerBackgroundColor(const std::string& ad_unit, float r, float g, float b,
                                        float a) = 0;
  virtual void SetBannerPlacement(const std::string& ad_unit, const std::string& placement) = 0;
  virtual void ShowBanner(const std::string& ad_unit) = 0;
  virtual void HideBanner(const std::string& ad_unit) = 0;
  virtual AdRect GetBannerLayout(const std::string& ad_unit) = 0;
};

using DeepLinkAnswer = std::map<std::string, std::string>;

class AttributionSdk {
 public:
  virtual ~AttributionSdk() = default;
  // Gets the shared instance for the key and connects it for this app start.
  virtual void Connect(const std::string& api_key) = 0;
  virtual void RequestDeferredDeeplink(std::function<void(const DeepLinkAnswer&)> callback) = 0;
};

// The studio's own attribution helper, which can be asked again for the network.
class AttributionPlugin {
 public:
  virtual ~AttributionPlugin() = default;
  virtual void Init() = 0;
  virtual void UpdateAttributionAdNetwork(const std::string& api_key) = 0;
  virtual std::optional<std::string> GetAttributionAdNetwork() = 0;
};

// The SIM card's country; none where there is no SIM (or no way to read it).
class SimCountry {
 public:
  virtual ~SimCountry() = default;
  virtual std::optional<std::string> CountryIso() = 0;
};

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;
  bool can_bypass_dnd = false;
  bool can_show_badge = false;
  bool enable_lights = false;
  bool enable_vibration = false;
  int lock_screen_visibility = 0;
};

struct Notification {
  std::string title;
  std::string text;
  std::string small_icon;
  std::string large_icon;
  std::int64_t fire_time_utc = 0;  // seconds since 1970-01-01 UTC
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  virtual bool HasPermission(const std::string& permission) = 0;
  // Shows the platform's prompt; the answer is not awaited.
  virtual void RequestPermission(const std::string& permission) = 0;
  virtual void CancelAllNotifications() = 0;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // The new notification's id. May throw.
  virtual int SendNotification(const Notification& notification, const std::string& channel_id) = 0;
  virtual void CancelNotification(int id) = 0;
};

}  // namespace aquaturn::sdk
