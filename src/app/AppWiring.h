#pragma once

// Hands the features down to the layers below them: the home shell's tab
// pages, book edit page and login page, the registry's fill step for the
// sign-in road, and the system's network probe for the session check.
// Run once before the first page is built.
void wireApp();
