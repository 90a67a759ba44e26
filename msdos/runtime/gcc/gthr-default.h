/* One thread on DOS. */
#include "gthr-single.h"
