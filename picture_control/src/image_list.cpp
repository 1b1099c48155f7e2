// ImageList1: positions are checked before anything else, so that a wrong number changes
// nothing; each picture is decoded once, when it is first shown.
#include "image_list.h"

#include <QImageReader>

#include "runtime/error.h"

namespace signpix {

ImageList::ImageList(std::span<const uint8_t> storedState)
    : store_(readPictureStore(storedState)), decoded_(store_.pictures.size()) {}

const StoredPicture& ImageList::stored(int n) const {
    if (n < 1 || n > count()) rt::raise(rt::kIndexOutOfBounds);
    return store_.pictures[static_cast<size_t>(n - 1)];
}

const QImage& ImageList::picture(int n) const {
    const StoredPicture& s = stored(n);
    QImage& image = decoded_[static_cast<size_t>(n - 1)];
    if (image.isNull()) {
        const char* format = formatName(s.format);
        const QByteArray reader = QByteArray(format).toLower();
        QImage read = QImage::fromData(s.file.data(), static_cast<int>(s.file.size()), reader.constData());
        if (read.isNull()) {
            // Debian ships the GIF and JPEG readers as plugins; name the likely cause.
            const bool haveReader = QImageReader::supportedImageFormats().contains(reader);
            throw rt::Error(
                kInvalidPicture,
                "无效图片：第 " + std::to_string(n) + " 张图片无法显示。 (picture store: picture " + std::to_string(n) +
                    " (" + format + ", " + std::to_string(s.file.size()) + " bytes) " +
                    (haveReader ? "cannot be decoded"
                                : "needs Qt's " + std::string(format) + " image reader, which is not installed") +
                    ")");
        }
        // One conversion here instead of one in every paint of the stretched picture.
        image = read.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return image;
}

}  // namespace signpix
