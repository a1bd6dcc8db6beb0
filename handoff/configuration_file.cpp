// On Linux the configured drop-file path is opened as written: blanks are trimmed and the
// %PCBDRIVE%, %PCBDIR%, %PCBNODE% and %WCNODEID% tokens (in any case) substituted, but the
// path is not upper-cased, since the file system tells case apart.
#include "handoff/configuration_file.h"

#include "dropformats/configuration.h"
#include "dropformats/locations.h"
#include "dropformats/text_lines.h"
#include "handoff/file_access.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/text.h"

namespace quorvan {

namespace {

// Replaces the first occurrence of each token, found whatever its case; the value is
// inserted as the environment gives it.
std::string substituteTokens(const Environment& environment, std::string path) {
  static constexpr const char* kTokens[][2] = {{"%PCBDRIVE%", "PCBDRIVE"},
                                               {"%PCBDIR%", "PCBDIR"},
                                               {"%PCBNODE%", "PCBNODE"},
                                               {"%WCNODEID%", "WCNODEID"}};
  for (const auto& token : kTokens) {
    std::string name = token[0];
    auto at = asciiUpper(path).find(name);
    if (at == std::string::npos)
      continue;
    path.replace(at, name.size(), environment.get(token[1]).value_or(""));
  }
  return path;
}

}  // namespace

// Faults: a file that cannot be opened is code 53 at location 10; one that opens but
// cannot be read (a directory) 57 at 12, a line longer than a line can be 14 at 12; fewer
// than four lines 62 (Input Past End) at 11.
HandoffResult readConfigurationFile(HandoffReading& reading, const std::string& name) {
  VisitConfig& config = reading.config;
  config.configPath = trimBlanks(name);
  const std::string& path = config.configPath;
  if (!canOpenForReading(path))
    return trappedAt({error_code::kFileNotFound, location::kConfigMissing}, path);
  Parsed<std::string> bytes = readTextBytes(path, kConfigLinesKept, location::kConfigUnreadable);
  if (!bytes.ok())
    return trappedAt(bytes.fault(), path);
  Parsed<std::vector<std::string>> parsed = parseConfiguration(bytes.value());
  if (!parsed.ok())
    return trappedAt(parsed.fault(), path);
  std::vector<std::string> lines = std::move(parsed).value();

  config.dropFilePath = substituteTokens(reading.environment, trimBlanks(lines[0]));
  config.bbsName = trimBlanks(lines[1]);
  config.sysopFirstName = trimBlanks(lines[2]);
  config.sysopLastName = trimBlanks(lines[3]);
  config.sysopName = config.sysopFirstName + " " + config.sysopLastName;
  reading.configFile.open(std::move(lines), 4);
  return {};
}

}  // namespace quorvan
