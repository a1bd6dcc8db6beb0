#pragma once
// chooseCharacterSet: whether the caller's terminal takes UTF-8 or code page 437. The
// switches /UTF8 and /CP437 decide when given; otherwise an ANSI terminal is asked: the
// cursor's place, one character that is three bytes in UTF-8, the cursor's place again.
// A terminal that moved one column reads UTF-8; one that does not answer, or moved
// three, keeps code page 437, and so does a terminal without ANSI. What the probe drew is
// erased again. The probe asks for the cursor's place itself rather than reusing the
// answer the ANSI test got: that answer is seconds old by then, and a terminal that echoes
// the caller's keys itself may have moved its cursor since.
namespace quorvan {

class VisitStart;

void chooseCharacterSet(VisitStart& start);

}  // namespace quorvan
