#include "core/storage/BundledAssets.h"

#include <QtGlobal>

// At file scope: the resource initialiser must not be in a namespace.
static void initAssetsResource() {
    Q_INIT_RESOURCE(assets);
}

void ensureBundledAssets() {
    // The resources live in a static library: their registration must be
    // referenced, or the linker drops it.
    static const bool done = [] {
        initAssetsResource();
        return true;
    }();
    Q_UNUSED(done);
}
