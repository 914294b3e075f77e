#include "core/records/User.h"

#include "core/records/RecordDecoders.h"
#include "core/records/FindById.h"

void User::selectActiveBook(const QString &savedBookId) {
    activeBook = findById(bookList, savedBookId);
    if (!activeBook && !bookList.empty())
        activeBook = bookList.front();
}

std::shared_ptr<User> User::fromJson(const QJsonObject &object) {
    return records::decodeUser(object);
}
