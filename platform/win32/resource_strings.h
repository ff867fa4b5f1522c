// SPDX-License-Identifier: MIT
// The platform's side of the module objects' string resources on Windows. The table library's
// public header declares the same function for the libraries and their hosts (it includes only
// standard headers); win/host/platform_checks.cpp sees both declarations together, so that they cannot part.
#ifndef PLATFORM_WIN32_RESOURCE_STRINGS_H
#define PLATFORM_WIN32_RESOURCE_STRINGS_H

#include <cstdint>

extern "C" int owl_resource_string(void* instance, const char* name, uint16_t id, char* buf,
                                   int size);

#endif
