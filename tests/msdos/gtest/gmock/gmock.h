#pragma once

// GoogleMock's header, which some tests include beside GoogleTest's; they
// use none of its matchers on DOS.
#include <gtest/gtest.h>
