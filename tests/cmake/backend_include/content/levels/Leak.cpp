#include <LinearMath/btVector3.h>
#include <btBulletDynamicsCommon.h>
#include "content/levels/Plans.h"
