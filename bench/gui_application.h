#pragma once

namespace veltrion::bench {

// Text layout needs a GUI application (offscreen) and the drawing fonts;
// every benchmark that measures or paints text shares the one made here.
void ensureGuiApplication();

}  // namespace veltrion::bench
