#pragma once

// Sends the toolkit's warnings (and those of libraries that use it, such as a
// service control) to standard error through WriteText, as UTF-8 lines like the
// runner's own: the toolkit's own output converts them to the system's narrow code
// page, which turns Chinese into "?" and garbles it on a console.
void WriteToolkitMessagesAsText();
