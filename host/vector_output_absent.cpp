// Against the real Windows platform there is no vector device.
#include "vector_output.h"

namespace mfhost {

bool VectorOutputAvailable() { return false; }

Outcome RenderVector(const FilterModule&, const std::string&, const LoadOptions&, VectorFormat, VectorPicture&) {
    return {RESULT_UNSUPPORTED_FORMAT, "vector output needs the project's own GDI engine"};
}

}  // namespace mfhost
