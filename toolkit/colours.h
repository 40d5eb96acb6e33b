#pragma once

struct Context;

// Module state (to be filled in).
struct ColourState {};
