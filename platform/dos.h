// The DOS layer's public header is platform/dos/dos.h; this name stays for code written against
// it before the DOS layer had a folder of its own.
#pragma once

#include "platform/dos/dos.h"
