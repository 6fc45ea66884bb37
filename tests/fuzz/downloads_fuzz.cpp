// The name a download is saved under: always in its folder, never a name that is taken (with
// fewer taken names than numbers to try), a plain file name within the file system's limit of
// 255 bytes, neither hidden nor holding control characters; and two downloads in flight never get the same destination, nor one whose
// temporary file's name is too long.
#include <set>

#include "fuzz.hpp"
#include "core/downloads.hpp"

namespace {

constexpr size_t name_max = 255;

}  // namespace

// Input: the proposed path, the downloads folder ("" for none), then taken paths, one per line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto in = fuzz::lines(fuzz::bytes(data, size));
  const std::string_view proposed = in[0];
  std::optional<std::string> folder;
  if (in.size() > 1 && !in[1].empty()) folder = std::string(in[1]);
  const std::set<std::string> taken(in.size() > 2 ? in.begin() + 2 : in.end(), in.end());
  const auto exists = [&](const std::string& path) { return taken.contains(path); };

  const std::string chosen = core::escolher_destino(proposed, folder, exists);
  const size_t slash = chosen.rfind('/');
  const std::string_view name = slash == std::string::npos ? std::string_view(chosen) : std::string_view(chosen).substr(slash + 1);
  const std::string where = slash == std::string::npos ? std::string() : chosen.substr(0, slash);

  const size_t proposed_slash = proposed.rfind('/');
  if (folder) {
    FUZZ_CHECK(chosen.starts_with(*folder), "%s is outside %s", fuzz::printable(chosen).c_str(), folder->c_str());
    FUZZ_CHECK(where == *folder || where + "/" == *folder, "%s is not right in %s", fuzz::printable(chosen).c_str(),
               fuzz::printable(*folder).c_str());
  } else if (proposed_slash != std::string_view::npos) {
    const std::string_view proposed_folder = proposed_slash == 0 ? "/" : proposed.substr(0, proposed_slash);
    FUZZ_CHECK(where == proposed_folder || where + "/" == proposed_folder, "%s is not right in %s",
               fuzz::printable(chosen).c_str(), fuzz::printable(proposed_folder).c_str());
  }
  FUZZ_CHECK(!name.empty() && name != "." && name != "..", "name %s", fuzz::printable(chosen).c_str());
  FUZZ_CHECK(name.size() <= name_max, "%zu bytes: %s", name.size(), fuzz::printable(name).c_str());
  FUZZ_CHECK(name.empty() || name.front() != '.', "hidden name %s", fuzz::printable(name).c_str());
  for (const char c : name)
    FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "control character in %s", fuzz::printable(name).c_str());
  FUZZ_CHECK(!taken.contains(chosen), "%s is taken", fuzz::printable(chosen).c_str());

  // Two downloads of the same name at once.
  core::DestinosEmUso in_flight;
  const auto temp_of = [](const std::string& d) { return std::vector<std::string>{d + ".wkdownload"}; };
  const auto first = in_flight.reservar(proposed, folder, exists, temp_of);
  const auto second = in_flight.reservar(proposed, folder, exists, temp_of);
  FUZZ_CHECK(first && second && *first != *second && !taken.contains(*first) && !taken.contains(*second),
             "two downloads of %s", fuzz::printable(proposed).c_str());
  FUZZ_CHECK(*second != temp_of(*first)[0] && *first != temp_of(*second)[0], "a destination is the other's temporary file");
  for (const std::string& d : {*first, *second}) {
    const std::string temp = temp_of(d)[0];
    FUZZ_CHECK(temp.size() - temp.rfind('/') - 1 <= name_max, "temporary file %s", fuzz::printable(temp).c_str());
  }
  return 0;
}
