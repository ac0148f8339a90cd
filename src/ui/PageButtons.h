#pragma once

// The page buttons of the preview and of the complementary-data editor, in
// the order they stand (CmdPage0 to CmdPage3).
enum class PageButton { First, Previous, Next, Last };
