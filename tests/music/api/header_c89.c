/* The public header as a C89 program sees it: built with -std=c89 -pedantic-errors, so a
 * construct a plain C user cannot compile fails the build. */
#include "bassmod.h"

BASSMOD_GetVersion_fn velquor_c89_version = BASSMOD_GetVersion;
