#pragma once
// CoverRecord: what the game remembers of one finished cover, one JSON object a line in the covers
// folder's index (index.jsonl), oldest first:
//   {"level":7,"name":"Beach day","time":"2027-01-03T09:35:12+0000","right":4,"stages":5,
//    "share":0.8,"reward":900,"look":"Sepia","backdrop":"Coral","file":"level-0007.png",
//    "width":720,"height":1280}
// Reading is strict about what would be unsafe to act on (the file must be a plain PNG name inside
// the folder) and forgiving about the rest (a missing look or backdrop reads as empty).

#include <optional>
#include <string>
#include <string_view>

namespace Corvane::Covertake {

struct CoverRecord {
    int level = 0;          // the level number the player saw ("LEVEL 7")
    std::string name;       // the level's name
    std::string time;       // local date and time the verdict showed, ISO 8601 with offset
    int rightStages = 0;
    int stagesCount = 0;
    float share = 0.0f;     // right stages / stages played, 0 to 1
    int reward = 0;
    std::string look;       // the retouch look on the cover, empty for the untouched photo
    std::string backdrop;   // the backdrop colour's name
    std::string file;       // the PNG's name inside the covers folder
    int width = 0;
    int height = 0;

    bool operator==(const CoverRecord&) const = default;
};

// One index line, without its line break.
std::string CoverRecordLine(const CoverRecord& record);

struct CoverRecordParse {
    std::optional<CoverRecord> record;
    std::string error;  // why the line was refused, when it was
};
CoverRecordParse ParseCoverRecordLine(std::string_view line);

// Whether `name` may name a file of the covers folder: letters, digits, '-', '_' and '.', ending in
// ".png", not starting with a dot, at most 100 characters; no folder parts.
bool IsCoverFileName(std::string_view name);

// "level-0007.png", or "level-0007-2.png" for the second cover of that level number and so on.
std::string CoverFileName(int level, int copy = 1);

// "2027-01-03T09:35:12+0000" for now, in local time.
std::string LocalTimeNow();
// "3 Jan 2027, 09:35" from a record's time ("" stays ""; text that is not such a time is shown as it is).
std::string ReadableTime(const std::string& isoTime);

}  // namespace Corvane::Covertake
