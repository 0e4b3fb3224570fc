#pragma once

#include <QByteArrayView>
#include <QString>

// A reply from the server as the notice label may show it: decoded, every control character
// (line breaks included) turned into a space, and cut to a length that fits one line.
QString noticeText(QByteArrayView reply);

// What a refused login tells the teacher: the server does not say which of the reasons it was.
QString loginFailureNotice();

// A change the user made that could not be sent because there is no connection.
QString notSavedNotice();

// A login that cannot be sent because there is no connection.
QString notConnectedLoginNotice();
