// The resources built into the executable: the files the Windows resource
// script names (resources/resources.rc), turned into byte arrays at build
// time by resources/embed.py. Nothing is read from files at run time.
#pragma once
#include <cstddef>

namespace lnx {

// Resource types by Windows' numbers, as the script's keywords stand for.
constexpr int kResourceIcon = 14;    // ICON: a whole .ico file
constexpr int kResourceManifest = 24;

struct EmbeddedResource {
  const char* name;  // upper case, as the script spells it
  int type;
  const unsigned char* data;
  size_t size;
};

// Defined by the generated source.
extern const EmbeddedResource kEmbeddedResources[];
extern const size_t kEmbeddedResourceCount;

}  // namespace lnx
