// The store of pencils and birds.
//
// Still to come: the store screen and its items (storePencilContent,
// storeBirdContent, the bird preview), laid out here at start-up from the
// owned and chosen items. The scene has no store yet, so there is nothing to
// lay out.
#include "ui/UIManager.h"

namespace inkloop {

void UIManager::InitStorePencils() {}

void UIManager::InitStoreBirds() {}

}  // namespace inkloop
