#pragma once

// Whether a section of an information page draws its content on a card. `focusable` draws
// exactly as `visible`; the card takes no focus of its own.
enum class IFSectionStyle { hidden, visible, focusable };
