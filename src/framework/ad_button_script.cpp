// The rewarded-ad button's per-frame readiness check.
#include "framework/ad_button_script.h"

namespace aquaturn {

void AdButtonScript::Update() {
  const bool ready = _is_ad_ready && _is_ad_ready();
  if (AdIcon) AdIcon->SetActive(ready);
  if (LoadingIcon) LoadingIcon->SetActive(!ready);
  _interactable = ready;
}

}  // namespace aquaturn
