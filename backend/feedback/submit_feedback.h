#pragma once

#include "backend/rpc/registry.h"

#include <QtGlobal>

namespace orvek::backend::feedback {

constexpr qsizetype kMaxAttachmentBytes = 10 * 1024 * 1024;
// The attachment and the texts around it.
constexpr qsizetype kMaxRequestBytes = kMaxAttachmentBytes + 256 * 1024;

// Server function "submit_feedback": multipart/form-data with "description",
// "summary" and an optional file part "file" (or JSON with the two texts).
// Files a "Task" in the configured tracker project and attaches the file;
// once the issue exists the submission has succeeded, whatever became of the
// attachment: {"success": true, "key", "attachment": "uploaded" | "failed" |
// "none"}. A refusal or silence of the tracker is 502 or 504 with a message
// (never the tracker's own answer). With no tracker configured the report goes
// to the data directory's "feedback/" outbox: {"success": true, "outbox": true}.
// The tracker is called after the request's transaction, holding nothing up.
rpc::CallResult submitFeedback(rpc::CallContext &context);

} // namespace orvek::backend::feedback
