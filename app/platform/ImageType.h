// The five image types that the converter writes.
#pragma once

enum class ImageType { Jpg, Png, Bmp, Jpeg2000, Tiff };
