// Starting a port: the machine under a fresh keyboard, clock, console and empty script.
#pragma once

struct FrontEnd;
void port_start(const FrontEnd& ops);
