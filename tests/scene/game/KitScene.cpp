/*
 * Holds KitScene's single PM_CLASS_DEF, because several scene files include its header.
 */
#include "KitScene.h"

namespace scenes {
PM_CLASS_DEF(KitScene, PmState, "scenes.KitScene")
}
