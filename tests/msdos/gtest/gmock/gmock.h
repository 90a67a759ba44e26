#pragma once

// GoogleMock's header, for tests that include it beside GoogleTest's.
#include <gtest/gtest.h>
