#pragma once
// Everything in engine/math in one include.

#include "engine/math/Color.h"
#include "engine/math/FloatFormat.h"
#include "engine/math/Matrix.h"
#include "engine/math/Projection.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Scalar.h"
#include "engine/math/Vector.h"
