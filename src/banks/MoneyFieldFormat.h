#pragma once

class OutlinedTextField;

// Keeps a money field grouped: after every change its text becomes
// bankinput::regroupTyped of itself (a "." dropped when `dropDots`).
void keepMoneyFieldGrouped(OutlinedTextField *field, bool dropDots);
