#pragma once

// True on the integration machine (CI=true, any letter case), where every
// test must run: a test that would skip for want of a server, a printer or
// a tool fails there instead. ./run reads the variable the same way.
bool UnderCi();
