// The in-memory data source.
#include "engine/data_source.h"

namespace engine {

bool MemoryDataSource::Read(const std::string& name, std::string* bytes, std::string* error) const {
  auto it = files_.find(name);
  if (it == files_.end()) {
    *error = Where(name) + ": cannot open the file";
    return false;
  }
  *bytes = it->second;
  return true;
}

}  // namespace engine
