// The device table as lines for --list: name, category, maker and size.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace rz {

struct DeviceRecord;

// Whether `name` matches the shell wildcard `pattern` (* any run, ? one
// character, [set] with ranges and ! or ^ for "not", \ quoting the next
// character), letters compared without case.
bool wildcardMatch(std::string_view pattern, std::string_view name);

// One line of the listing.
std::string deviceListLine(const DeviceRecord& row);

// The lines of every device whose name matches `pattern`, in table order.
std::vector<std::string> deviceListing(std::string_view pattern);

}  // namespace rz
