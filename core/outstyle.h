// The six text styles of the lines written into a slot's text panes.
#pragma once

namespace zd {

// Arial / ArialBold: headings and free text; Courier: list lines; CourierGray: secondary list
// lines; CourierAspect / CourierAspectGray: list lines whose first character is an aspect glyph
// of the symbol font (grey for the minor lunation phases).
enum class tOutStyle { Arial, ArialBold, Courier, CourierGray, CourierAspect, CourierAspectGray };

}  // namespace zd
