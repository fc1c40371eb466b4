#pragma once

// The receiver's settings as the program speaks of them; each value is the
// digit its command carries.
enum class Mode { Rtty = 0, Cw, Usb, Lsb, Am, Fm, Fax, EcssUsb, EcssLsb };
enum class Agc { Slow = 0, Fast, Off };
enum class Attenuator { Off = 0, On };
enum class Bandwidth { Wide = 0, Inter, Narrow, Aux, Ext };
enum class NoiseBlanker { Off = 0, Nb1, Nb2 };
