/*
 * Writes the manifest's outer object member by member and leaves the project value to a callback,
 * so one routine serves any project type and either kind of output.
 */
#include "project_io/project_manifest.h"

namespace veltrion {

void writeManifestEnvelope(ProjectJsonOutput& out, int formatVersion, const std::optional<QString>& writerVersion,
                           const std::function<void(ProjectJsonOutput&)>& writeProject) {
    out.beginObject();
    out.member("format", projectFormatSignature);
    out.member("formatVersion", formatVersion);
    out.member("application", projectApplicationIdentifier);
    if (writerVersion) out.member("writerVersion", *writerVersion);
    // The key must come first, since the callback supplies only the value.
    out.key("project");
    writeProject(out);
    out.endObject();
}

}  // namespace veltrion
