// The ad mediation client: SDK start-up, interstitials, rewarded ads, the banner, the ad user
// data and the revenue reports. SDK callbacks only record values and set flags; the per-frame
// update turns them into game work on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/context.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "sdk/services.h"

namespace aquaturn {

using EndInterstitialAdFunction = std::function<void()>;
using EndRewardedAdFunction = std::function<void()>;
using UserReceiveRewardFunction = std::function<void(int reward_type)>;

// The waiting indicator of a rewarded request: an interface object with a group transparency.
class CanvasGroup final : public engine::ComponentBase<CanvasGroup> {
 public:
  float alpha = 1;
};

class AdMediation final : public engine::ComponentBase<AdMediation> {
 public:
  static inline engine::PerGame<AdMediation*> _ad_mediation{nullptr};
  static inline engine::PerGame<EndInterstitialAdFunction> _end_interstitial_ad_function;
  static inline engine::PerGame<bool> _running_rewarded_ad{false};
  static inline engine::PerGame<EndRewardedAdFunction> _end_rewarded_ad_function;
  static inline engine::PerGame<UserReceiveRewardFunction> _user_receive_reward_function;

  static constexpr int NUMBER_OF_SECTIONS = 7;
  static constexpr float SECONDS_BETWEEN_LOAD_INTERSTITIALS = 2.0f;
  // The mediation platform's name in revenue reports, and its own ad network's name.
  static inline const std::string kAdPlatform = "LocalMediation";
  static inline const std::string kOwnAdNetwork = "LocalAds";

  // --- Build settings, set by the scene --------------------------------------------------
  std::string _android_interstitial_ad_uid;
  std::string _android_rewarded_ad_uid;
  std::string _android_banner_ad_uid;
  std::string _ios_interstitial_no_idfa_ad_uid;
  std::string _ios_interstitial_yes_idfa_ad_uid;
  std::string _ios_rewarded_ad_uid;
  std::string _ios_banner_ad_uid;
  std::string _sdk_key;
  // An ad that has not reported itself on screen this long after the show request, or has
  // not closed this long after it, counts as failed to show (unscaled seconds): the game
  // never waits for an ad that does not call back.
  float _ad_display_timeout_seconds = 3.0f;
  float _ad_close_timeout_seconds = 120.0f;

  // --- Start-up and interstitials ------------------------------------------------------------
  std::string _interstitial_ad_unit;
  std::string _rewarded_ad_unit;
  std::string _banner_ad_unit;
  bool _init_by_ram_group = false;
  bool _sdk_initialized_event_called = false;
  bool _ads_initialized = false;
  std::vector<std::vector<std::string>> _section_keywords;  // sections 1..7 at 0..6
  float _last_call_to_load_interstitial_ad = 0;
  float _last_time_interstitial_showed = 0;
  bool _ad_interstitial_showing = false;
  std::string _ad_interstitial_network;
  std::string _interstitial_creative = "None";
  std::string _log_interstitial_ad_network = "None";
  bool _log_interstitial_show = false;
  bool _log_interstitial_displayed = false;
  bool _log_interstitial_displayed_fail = false;
  bool _log_interstitial_hidden = false;
  std::string _log_interstitial_show_ad_network = "None";
  std::string _log_interstitial_displayed_ad_network = "None";
  std::string _log_interstitial_displayed_fail_ad_network = "None";
  std::string _log_interstitial_hidden_ad_network = "None";
  bool _run_end_interstitial_ad_function = false;
  bool _run_load_interstitial_ad = false;
  float _run_load_interstitial_ad_timer = 0;
  float _volume_before_ad = 0;
  std::string _ad_placement_name;
  std::string _abtest_placement_name;
  std::string _user_id = "NR";

  // --- Rewarded ads and banner ---------------------------------------------------------------
  int _reward_type = 0;
  int _rewarded_retryAttempt = 0;
  bool _run_load_rewarded_ad = false;
  float _run_load_rewarded_ad_timer = 0;
  bool _ad_rewarded_showing = false;
  std::string _ad_rewarded_network;
  std::string _rewarded_creative = "None";
  std::string _log_rewarded_ad_network = "None";
  bool _log_rewarded_show = false;
  bool _log_rewarded_displayed = false;
  bool _log_rewarded_displayed_fail = false;
  bool _log_rewarded_hidden = false;
  std::string _log_rewarded_show_ad_network = "None";
  std::string _log_rewarded_displayed_ad_network = "None";
  std::string _log_rewarded_displayed_fail_ad_network = "None";
  std::string _log_rewarded_hidden_ad_network = "None";
  bool _run_end_rewarded_ad_function = false;
  bool _run_user_receive_reward_function = false;
  bool _banner_on = false;

  void Awake() override;
  void Update() override;

  // Start-up.
  static void Init(bool init_by_ram_group);
  void InitAdSdk(bool init_by_ram_group);
  static void SetABTest(const std::string& text);
  void AdSdkInitialized();
  void InitializeInterstitialAds();
  static bool IsInitialized();

  // Interstitials.
  static void LoadInterstitialAd();
  void LoadInterstitial(const std::string& ad_unit);
  void SetSectionKeywords(int section);
  static void ShowInterstitialAd(const EndInterstitialAdFunction& end_interstitial_ad_function);
  static bool InterstitialAdLoaded();
  static bool IsInterstitialAdRunning();
  static std::string InterstitialAdNetwork();
  static std::string InterstitialCreative();

  // Rewarded ads.
  static void ShowRewardedAd(int reward_type,
                             const UserReceiveRewardFunction& user_receive_reward_function,
                             engine::GameObject* indicator,
                             const EndRewardedAdFunction& end_rewarded_ad_function,
                             int timeout_seconds);
  engine::Routine WaitForAdLoad(engine::GameObject* indicator, int timeout_seconds);
  void InitializeRewardedAds();
  static void LoadRewardedAd();
  void LoadRewarded();
  static bool isRewardedAdReady();
  static bool IsRewardedAdRunning();
  static std::string RewardedAdNetwork();
  static std::string RewardedCreative();

  // Banner.
  void InitializeBannerAds();
  void CreateBannerAd();
  static void LoadBannerAd();
  static void UnloadBannerAd();
  static bool IsBannerOn();
  static engine::Rect GetBannerLayout();
  static float GetBannerHeightRatio();

  // User data.
  void UpdateUserData();
  void UpdateUserID();
  static void UpdatePlacementName();
  static std::uint32_t Hash32(const std::string& text);

  // Revenue.
  void OnAdRevenuePaidEvent(const std::string& ad_unit, const sdk::AdInfo& info);  // any thread
  void OnAdRevenuePaidEventFromUpdate(const sdk::AdInfo& info);
  void UpdateAdRevenue(double revenue, const std::string& ad_format);
  std::size_t queued_revenue_records();

  // Forgets the class-wide state of a run.
  static void ResetState();

 private:
  void ReportAnalyticsFlags();
  void EndInterstitial();
  void CheckShowTimeouts();
  void MuteFor(const char* format);
  void ReleaseMuteFor(const char* format);
  void OnInterstitialShowEnded(bool hidden);
  void OnRewardedShowEnded(bool hidden);

  // Revenue records from the SDK's callbacks, which may come on its threads: the append and
  // the drain exclude each other. A copy of the object starts with an empty queue.
  struct RevenueQueue {
    RevenueQueue() { records.reserve(10); }
    RevenueQueue(const RevenueQueue&) : RevenueQueue() {}
    RevenueQueue& operator=(const RevenueQueue&) { return *this; }
    std::mutex mutex;
    std::vector<sdk::AdInfo> records;
  };
  RevenueQueue _ad_revenue_paid_events;
  std::set<std::string> muted_by_;   // ad formats now holding the game muted
  float interstitial_shown_at_ = 0;  // unscaled time of the show request
  bool interstitial_displayed_ = false;
  float rewarded_shown_at_ = 0;
  bool rewarded_displayed_ = false;
  float last_update_time_ = 0;  // unscaled time of the previous update
  // An increment event's stored "sent" counter, and what is queued but not yet delivered.
  // Shared with the delivery callbacks, which may outlive this object in the event queue.
  struct RevenueCounter {
    const char* sent_key;
    float pending = 0;
    int in_flight = 0;
  };
  void ReportIncrement(const std::shared_ptr<RevenueCounter>& counter, const char* event,
                       float total);
  std::shared_ptr<RevenueCounter> revenue_sent_ =
      std::make_shared<RevenueCounter>(RevenueCounter{"AdRevenue_Sent"});
  std::shared_ptr<RevenueCounter> revenue_sent_google_ =
      std::make_shared<RevenueCounter>(RevenueCounter{"AdRevenue_Sent_google"});
};

}  // namespace aquaturn
