#pragma once

// Whether a section of an information page draws its content on a card. `focusable` draws
// exactly as `visible`: with keyboard focus the card shows the focus ring, as any card does.
enum class IFSectionStyle { hidden, visible, focusable };
