#include "ui/MagnifyGlass.h"

#include "drawing/DotLineFactory.h"

namespace inkloop {

void MagnifyGlass::OnFrame() {
    if (DotLineFactory* factory = DotLineFactory::Instance()) {
        factory->UpdateMagnify();
    }
}

}  // namespace inkloop
