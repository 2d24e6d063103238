#include "DriverOptions.h"

#include "road/HeicGathering.h"

#include <array>
#include <functional>
#include <utility>

namespace {

// JPG and JPEG are two types, not two spellings: the usage text gives JPEG as JPEG 2000. ParseType
// ignores case and yields the upper-case form, so "png" is stored as "PNG".
constexpr std::array kTypes = {"JPG", "PNG", "BMP", "JPEG", "TIFF"};

// A percentage as the window's menus offer it: 10, 20, ... 100.
std::optional<int> ParsePercent(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    // 95 fails on the remainder, 110 on the range, and text that is not an integer through ok.
    if (!ok || value < 10 || value > 100 || value % 10 != 0) return std::nullopt;
    return value;
}

std::optional<QString> ParseType(const QString& text) {
    const QString upper = text.toUpper();
    for (const char* type : kTypes)
        if (upper == QLatin1String(type)) return upper;
    return std::nullopt;
}

std::optional<QString> NonEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Splits "--name=value" into its name and value; other arguments keep no value.
struct Argument {
    QString name;
    std::optional<QString> value;
};

Argument SplitArgument(const QString& argument) {
    // The cut is at the first equals sign, so "--output=a=b" has the value "a=b", and "--type="
    // has an empty value rather than none.
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    if (!argument.startsWith(QLatin1String("--")) || equals < 0) return {argument, std::nullopt};
    return {argument.left(equals), argument.mid(equals + 1)};
}

class Parser {
  public:
    Parser(const QByteArrayList& arguments, QString& error) : bytes_(arguments), error_(error) {
        for (const QByteArray& argument : arguments) arguments_ << DecodeFileName(argument);
    }

    std::optional<DriverOptions> Parse() {
        DriverOptions options;
        bool optionsEnded = false;
        for (position_ = 0; position_ < arguments_.size(); ++position_) {
            const QString& argument = arguments_[position_].text;
            if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
                options.paths << bytes_[position_];
            } else if (argument == QLatin1String("--")) {
                optionsEnded = true;
            } else if (!ParseOption(SplitArgument(argument), options)) {
                return std::nullopt;
            }
        }
        if (options.paths.isEmpty() && !options.help) {
            Refuse(QStringLiteral("no PATH given"));
            return std::nullopt;
        }
        return options;
    }

  private:
    bool ParseOption(const Argument& argument, DriverOptions& options) {
        const QString& name = argument.name;
        if (name == QLatin1String("--help") || name == QLatin1String("-h"))
            return Flag(argument, options.help, true);
        if (name == QLatin1String("--no-exif")) return Flag(argument, options.exif, false);
        // The options that take a value, each with what stores it.
        const std::pair<const char*, std::function<bool(const QString&)>> valued[] = {
            {"--type",
             [&](const QString& value) { return Store(ParseType(value), options.type, name, value); }},
            {"--scale",
             [&](const QString& value) { return Store(ParsePercent(value), options.scale, name, value); }},
            {"--quality",
             [&](const QString& value) { return Store(ParsePercent(value), options.quality, name, value); }},
            {"--output",
             [&](const QString& value) {
                 return StoreFileName(NonEmpty(value), options.output, name, value);
             }},
            {"--log", [&](const QString& value) { return StoreFileName(value, options.log, name, value); }},
        };
        for (const auto& [option, store] : valued) {
            if (name != QLatin1String(option)) continue;
            const std::optional<QString> value = ValueOf(argument);
            return value && store(*value);
        }
        return Refuse(QStringLiteral("unknown option %1").arg(name));
    }

    bool Flag(const Argument& argument, bool& flag, bool value) {
        if (argument.value) return Refuse(QStringLiteral("%1 takes no value").arg(argument.name));
        flag = value;
        return true;
    }

    // The option's value: after "=" or the next argument, which then becomes the current one.
    std::optional<QString> ValueOf(const Argument& argument) {
        if (argument.value) return argument.value;
        if (position_ + 1 >= arguments_.size()) {
            Refuse(QStringLiteral("%1 needs a value").arg(argument.name));
            return std::nullopt;
        }
        return arguments_[++position_].text;
    }

    template <typename T, typename U>
    bool Store(const std::optional<T>& parsed, U& field, const QString& name, const QString& value) {
        if (!parsed) return Refuse(InvalidValue(value, name));
        field = *parsed;
        return true;
    }

    // A file name, refused when the current argument is not UTF-8: its text would name another file.
    bool StoreFileName(const std::optional<QString>& parsed, std::optional<QString>& field,
                       const QString& name, const QString& value) {
        if (!arguments_[position_].decodable)
            return Refuse(InvalidValue(value, name) + QStringLiteral(": ") + QLatin1String(kNameNotUtf8));
        return Store(parsed, field, name, value);
    }

    static QString InvalidValue(const QString& value, const QString& name) {
        return QStringLiteral("invalid value \"%1\" for %2").arg(value, name);
    }

    // Records the usage error; false, so that callers can return it.
    bool Refuse(const QString& error) {
        error_ = error;
        return false;
    }

    const QByteArrayList& bytes_;
    QList<DecodedName> arguments_;
    QString& error_;
    qsizetype position_ = 0;
};

}  // namespace

std::optional<DriverOptions> ParseDriverOptions(const QByteArrayList& arguments, QString& error) {
    return Parser(arguments, error).Parse();
}

// The types and percentages are spelled out again here and not taken from kTypes and ParsePercent,
// so a change there needs one in this text.
QString DriverUsage() {
    return QStringLiteral(
        "Usage: ormilo-convert [--type JPG|PNG|BMP|JPEG|TIFF] [--scale 10..100] [--quality 10..100]\n"
        "                      [--no-exif] [--output DIR] [--log FILE] PATH...\n"
        "Converts HEIC files, and the HEIC files directly inside folders, into image files.\n"
        "  --type TYPE    output type: JPG (default), PNG, BMP, JPEG (JPEG 2000) or TIFF\n"
        "  --scale N      output size in percent: 10, 20, ... 100 (default 100)\n"
        "  --quality N    JPEG quality in percent: 10, 20, ... 100 (default 100)\n"
        "  --no-exif      leave the photo's EXIF data out of JPG output (kept by default)\n"
        "  --output DIR   write every file into DIR (default: next to its source)\n"
        "  --log FILE     append the conversion engine's diagnostics to FILE (default: dropped)\n"
        "  --help         show this text\n"
        "Each written file is reported on standard output as \"OK SOURCE -> OUTPUT\", each failed or "
        "skipped\n"
        "file on standard error. Exit status: 0 when every file was converted, 1 when any failed, 2 for a\n"
        "usage error, 128 plus the signal number when interrupted by SIGINT, SIGTERM, SIGHUP or SIGQUIT\n"
        "(nothing partial is left behind).\n");
}
