#include "pebblemint/effects/postprocess/PostProcess.h"

PM_CLASS_DEF(PostProcess, platform::Sprite, "pebblemint.effects.postprocess.PostProcess")
