#pragma once

// Registers the program's bundled assets (fonts, images) under ":/" once.
// Safe to call from anywhere, also without a GUI application.
void ensureBundledAssets();
