#pragma once

#include "core/net/ApiClient.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <optional>

// Images of commodities and transactions: their server addresses and the
// local image store, a copy of each image in the documents folder named by
// its server id and type ("<id><type>", e.g. "65f1c0a9.jpg").
//
// Ids and types come from the server and become file names and URL path
// parts, so they are checked first: an id is 1 to 64 ASCII letters, digits,
// "-" or "_"; a type is "." followed by 1 to 5 ASCII letters or digits.
// Anything else is refused: no request is sent and no file is touched.

// The server folder of an image: commodity images under "commodity",
// transaction, invoice-line, stock-movement and bank-transaction images
// under "transaction".
enum class ImageFolder { commodity, transaction };

QString imageFolderName(ImageFolder folder);
ImageFolder imageFolderFor(bool isTransactionImage);

bool isValidImageId(const QString &imageId);
bool isValidImageType(const QString &imageType);
// The type to use: ".jpg" when absent or empty.
QString imageTypeOrDefault(const std::optional<QString> &imageType);

// The server address of an image: base + folder + "/" + id + type (".jpg"
// when the type is absent). None for a refused id or type, or when the base
// address is not one the program may send its token to.
std::optional<QUrl> imageUrl(ImageFolder folder, const QString &imageId,
                             const std::optional<QString> &imageType = std::nullopt);

// The header value an image request carries: "Bearer " + the saved token.
QByteArray imageAuthorizationHeader();

// The path of the local copy (the caller tests whether it exists). None for
// a refused id or type, or when the documents folder cannot be found.
std::optional<QString> findLocalImage(const QString &imageId, const std::optional<QString> &imageType = std::nullopt);

// Downloads the image with the token header and stores it in the local image
// store (replacing an older copy); returns the stored file's path. The file
// is written only for a 2xx answer, and atomically, so an error page or a
// broken transfer never becomes the image; a redirect away from the server's
// origin is a failure, so the token goes nowhere else. Throws on failure:
// HttpFailure for an answer outside 2xx or no answer, AnswerTooLarge beyond
// the size bound, std::invalid_argument for a refused id or type,
// std::runtime_error when the file cannot be written. The transfer keeps
// `limits` (its size bound and its deadline).
QCoro::Task<QString> downloadServerImage(QString imageId, std::optional<QString> imageType, bool isTransactionImage,
                                         TransferLimits limits = {});

// Copies a picked image into the local image store under the id the server
// gave it, keeping the picked file's extension. Returns the new file's path,
// or none on any error (a refused id or extension included).
std::optional<QString> saveImageToLocalStore(const QString &pickedFile, const QString &imageId);
