#pragma once

#include "platform/share/share_service.h"

#include <QString>

namespace orvek {

// Where a file written for the member (an exported report, a shared bill, a sample
// sheet) goes: the documents folder, else downloads, made when missing. Never the
// temporary folder, which the system empties behind the member's back and no file
// manager shows. Empty when neither can be made.
QString userFilesFolder();

// What the member is told once such a file is written: where it is (the translation
// key of the sentence, which takes the path as "@path"), and, when the system would
// not open or share it, why, in the screens' language.
QString savedFileMessage(const QString &savedKey, const QString &path, const platform::ShareService::Outcome &handOff = {true});

} // namespace orvek
