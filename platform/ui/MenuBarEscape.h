#pragma once

class QMenuBar;

namespace platform {

// Escape closes an open menu of the bar as a click beside it does: the keys
// stay with the window's focused view and no title stays highlighted. (Qt
// would keep the bar in its keyboard mode, where typed keys and function
// keys go to the bar until a second Escape or a click; the Mac's menus leave
// nothing of that kind.) Applies to the menus added to the bar later too;
// Escape in a submenu still closes only the submenu.
void closeMenusOnEscapeLikeAClick(QMenuBar* bar);

} // namespace platform
