#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// The readers of guide, settings and secret files take a path: this writes one input to a file
// of the given name in a private folder that lives as long as the fuzzer, and returns its path.
QString writeInputFile(const uint8_t* data, size_t size, const QString& name);

// The folder writeInputFile writes into, for files a reader writes beside its input.
QString inputFolder();

} // namespace fuzzing
