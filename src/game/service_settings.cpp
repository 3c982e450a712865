// Reading the player services' build settings.
#include "game/service_settings.h"

#include <cctype>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "engine/json_text.h"

namespace aquaturn {
namespace {

using Json = nlohmann::json;

// Walks one JSON object, refusing keys nobody asked for.
class Reader {
 public:
  Reader(const Json& object, std::string where) : object_(object), where_(std::move(where)) {}

  bool Text(const char* key, std::string* out) {
    return Field(key, [&](const Json& v) {
      return v.is_string() ? (*out = v.get<std::string>(), "") : "must be a text";
    });
  }
  bool OneOf(const char* key, std::initializer_list<const char*> allowed, std::string* out) {
    return Field(key, [&](const Json& v) -> std::string {
      std::string list;
      for (const char* a : allowed) {
        if (v.is_string() && v.get<std::string>() == a) return *out = a, "";
        list += std::string(list.empty() ? "" : ", ") + "\"" + a + "\"";
      }
      return "must be one of " + list;
    });
  }
  bool Number(const char* key, double* out) {
    return Field(key, [&](const Json& v) {
      return v.is_number() ? (*out = v.get<double>(), "") : "must be a number";
    });
  }
  // A time-out: above 0 and within single precision, checked before it is narrowed.
  bool Seconds(const char* key, float* out) {
    return Field(key, [&](const Json& v) -> std::string {
      if (!v.is_number()) return "must be a number";
      const double d = v.get<double>();
      if (!(d > 0)) return "the ad time-outs must be above 0";
      if (d > std::numeric_limits<float>::max()) return "is beyond any time-out";
      *out = static_cast<float>(d);
      return "";
    });
  }
  // A whole number in [min, max], checked before it is narrowed to an int.
  bool Integer(const char* key, long long min, long long max, int* out) {
    return Field(key, [&](const Json& v) -> std::string {
      if (engine::JsonToInt(v, min, max, out)) return "";
      return "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    });
  }
  bool Flag(const char* key, bool* out) {
    return Field(key, [&](const Json& v) {
      return v.is_boolean() ? (*out = v.get<bool>(), "") : "must be true or false";
    });
  }
  // null or absent: none.
  bool OptionalText(const char* key, std::optional<std::string>* out) {
    return Field(key, [&](const Json& v) -> std::string {
      if (v.is_null()) return out->reset(), "";
      return v.is_string() ? (*out = v.get<std::string>(), "") : "must be a text or null";
    });
  }
  bool Object(const char* key, const std::function<bool(Reader&)>& read) {
    auto it = object_.find(key);
    seen_.insert(key);
    if (it == object_.end()) return true;
    if (!it->is_object()) return Fail(key, "must be an object");
    Reader inner(*it, where_ + key + ".");
    if (!read(inner) || !inner.Done()) {
      error_ = inner.error_;
      return false;
    }
    return true;
  }
  // A key read by the caller itself.
  void Known(const char* key) { seen_.insert(key); }
  // Every key of the object was read.
  bool Done() {
    for (auto it = object_.begin(); it != object_.end(); ++it) {
      if (!seen_.count(it.key())) return Fail(it.key().c_str(), "unknown setting");
    }
    return true;
  }
  bool Fail(const char* key, const std::string& why) {
    error_ = where_ + key + ": " + why;
    return false;
  }
  const Json& object() const { return object_; }
  const std::string& error() const { return error_; }

 private:
  bool Field(const char* key, const std::function<std::string(const Json&)>& read) {
    seen_.insert(key);
    auto it = object_.find(key);
    if (it == object_.end()) return true;
    std::string why = read(*it);
    return why.empty() || Fail(key, why);
  }

  const Json& object_;
  std::string where_;
  std::set<std::string> seen_;
  std::string error_;
};

bool KeyShaped(const std::string& key, std::size_t length, bool (*allowed)(char)) {
  if (key.size() != length) return false;
  for (char c : key) {
    if (!allowed(c)) return false;
  }
  return true;
}

bool SdkKeyChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}
bool AttributionKeyChar(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'Z');
}

// "ab_test": null (none) or {"name": "Difficulty", "values": [1, 2, 3], "odds": [0.5, 0.25,
// 0.25]}: a key, at least one value, and optionally odds from 0 to 1, no more than values.
bool ReadAbTest(Reader& r, std::optional<sdk::AbTest>* out) {
  auto it = r.object().find("ab_test");
  if (it != r.object().end() && it->is_null()) {
    out->reset();
    r.Known("ab_test");
    return true;
  }
  return r.Object("ab_test", [out](Reader& t) {
    sdk::AbTest test;
    if (!t.Text("name", &test.name)) return false;
    if (test.name.empty()) return t.Fail("name", "must be the test's key, not empty");
    auto values = t.object().find("values");
    t.Known("values");
    if (values == t.object().end() || !values->is_array() || values->empty()) {
      return t.Fail("values", "must be a list of whole numbers, the default first");
    }
    for (std::size_t i = 0; i < values->size(); ++i) {
      int v = 0;
      if (!engine::JsonToInt((*values)[i], INT32_MIN, INT32_MAX, &v)) {
        return t.Fail(("values[" + std::to_string(i) + "]").c_str(),
                      "must be a 32-bit whole number");
      }
      test.values.push_back(v);
    }
    auto odds = t.object().find("odds");
    t.Known("odds");
    if (odds != t.object().end() && !odds->is_null()) {
      if (!odds->is_array() || odds->size() > test.values.size()) {
        return t.Fail("odds", "must be a list of at most one number per value");
      }
      test.odds.emplace();
      for (std::size_t i = 0; i < odds->size(); ++i) {
        const Json& o = (*odds)[i];
        if (!o.is_number() || !(o.get<double>() >= 0) || o.get<double>() > 1) {
          return t.Fail(("odds[" + std::to_string(i) + "]").c_str(),
                        "must be a number from 0 to 1");
        }
        test.odds->push_back(static_cast<float>(o.get<double>()));
      }
    }
    *out = std::move(test);
    return true;
  });
}

bool ReadLocal(Reader& r, sdk::LocalServiceBehaviour* b) {
  return r.Flag("callbacks_on_other_thread", &b->callbacks_on_other_thread) &&
         r.Integer("device_memory_mb", 1, 1 << 24, &b->device_memory_mb) &&
         r.Object("ads",
                  [b](Reader& a) {
                    sdk::LocalAdBehaviour& ads = b->ads;
                    return a.OneOf("init", {"once", "twice", "never"}, &ads.init) &&
                           a.Number("init_seconds", &ads.init_seconds) &&
                           a.OneOf("load", {"ok", "fail", "never"}, &ads.load) &&
                           a.Number("load_seconds", &ads.load_seconds) &&
                           a.OneOf("show", {"ok", "fail", "never"}, &ads.show) &&
                           a.OneOf("close", {"once", "twice", "never"}, &ads.close) &&
                           a.Number("show_seconds", &ads.show_seconds) &&
                           a.Flag("reward", &ads.reward) && a.Text("network", &ads.network) &&
                           a.Object("revenue", [&ads](Reader& rev) {
                             for (auto it = rev.object().begin(); it != rev.object().end(); ++it) {
                               double v = 0;
                               if (!rev.Number(it.key().c_str(), &v)) return false;
                               ads.revenue[it.key()] = v;
                             }
                             return true;
                           });
                  }) &&
         r.Object("analytics",
                  [b](Reader& a) {
                    return a.Integer("dependency_status", INT32_MIN, INT32_MAX,
                                     &b->analytics.dependency_status) &&
                           a.Number("dependency_seconds", &b->analytics.dependency_seconds) &&
                           a.Flag("progression_throws", &b->analytics.progression_throws) &&
                           ReadAbTest(a, &b->analytics.ab_test);
                  }) &&
         r.Object(
             "attribution",
             [b](Reader& a) {
               sdk::LocalAttributionBehaviour& at = b->attribution;
               return a.Number("answer_seconds", &at.answer_seconds) &&
                      a.Object("deep_link",
                               [&at](Reader& d) {
                                 for (auto it = d.object().begin(); it != d.object().end(); ++it) {
                                   std::string v;
                                   if (!d.Text(it.key().c_str(), &v)) return false;
                                   at.deep_link[it.key()] = v;
                                 }
                                 return true;
                               }) &&
                      a.OptionalText("plugin_network", &at.plugin_network) &&
                      a.Integer("plugin_answers_after", 0, INT32_MAX, &at.plugin_answers_after) &&
                      a.OptionalText("sim_country", &at.sim_country);
             }) &&
         r.Object("notifications", [b](Reader& a) {
           return a.Flag("granted", &b->notifications.granted) &&
                  a.Flag("send_throws", &b->notifications.send_throws);
         });
}

}  // namespace

std::string ReadServiceSettings(const Json& root, const std::string& path, ServiceSettings* out) {
  Reader top(root, path + ": ");
  bool ok = top.Object("services", [out](Reader& s) {
    if (!(s.OneOf("ads", {"none", "local"}, &out->ads) && s.Text("ad_sdk_key", &out->ad_sdk_key) &&
          s.Text("attribution_api_key", &out->attribution_api_key) &&
          s.Seconds("ad_display_timeout_seconds", &out->ad_display_timeout_seconds) &&
          s.Seconds("ad_close_timeout_seconds", &out->ad_close_timeout_seconds) &&
          s.Object("ad_units",
                   [out](Reader& u) {
                     return u.Text("interstitial", &out->interstitial_ad_unit) &&
                            u.Text("rewarded", &out->rewarded_ad_unit) &&
                            u.Text("banner", &out->banner_ad_unit);
                   }) &&
          s.Object("local", [out](Reader& l) { return ReadLocal(l, &out->local); }))) {
      return false;
    }
    if (!out->ad_sdk_key.empty() && !KeyShaped(out->ad_sdk_key, 86, SdkKeyChar)) {
      return s.Fail("ad_sdk_key", "must be 86 letters, digits, '-' or '_'");
    }
    if (!out->attribution_api_key.empty() &&
        !KeyShaped(out->attribution_api_key, 32, AttributionKeyChar)) {
      return s.Fail("attribution_api_key", "must be 32 upper-case letters or digits");
    }
    return true;
  });
  return ok ? "" : top.error();
}

}  // namespace aquaturn
