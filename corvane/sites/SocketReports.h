#pragma once

#include <string>

class CSerial;

// The texts of the per-socket diagnostic replies, as the site panel shows them in
// one message box. Both read the reply from the front and raise CVXException when
// it ends before a field it announces.

// "GetSktCounter": the socket count, then per socket the pass and limit counts.
std::string SocketCounterText(CSerial& reply);

// "GetErrCode": the socket count, then one error code per socket.
std::string SocketErrCodeText(CSerial& reply);
