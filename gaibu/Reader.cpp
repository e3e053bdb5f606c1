#include "gaibu/JwwGaibu.h"
