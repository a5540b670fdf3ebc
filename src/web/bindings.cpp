// The page's view of the calculation and the graph (embind): one Session per page, plain
// JavaScript objects and typed arrays in and out. Refusals come back as values
// ({ok: false, kind, file, line, detail}) for the page to word in its own language.

#include <algorithm>
#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <memory>
#include <vector>

#include "numberformat.h"
#include "qualityfigures.h"
#include "session.h"

namespace web {

namespace {

using emscripten::val;

/// Where the module's file system holds the tables and material files built into it.
constexpr const char *kDataFolder = "/data";

val copyToJs(const double *values, std::size_t count)
{
    val array = val::global("Float64Array").new_(count);
    array.call<void>("set", val(emscripten::typed_memory_view(count, values)));
    return array;
}

val errorValue(const calc::CalcError &error)
{
    val out = val::object();
    out.set("ok", false);
    out.set("kind", static_cast<int>(error.kind()));
    out.set("file", error.file());
    out.set("line", error.line());
    out.set("detail", error.detail());
    return out;
}

val optional(const std::optional<double> &value)
{
    return value ? val(*value) : val::null();
}

/// The beam-quality figures under the keys of kestrane-calc's json "quality"; null where undefined.
val qualityValue(const calc::BeamQuality &q)
{
    val out = val::object();
    for (const calc::QualityFigureFacts &figure : calc::kQualityFigures) {
        out.set(std::string(figure.key), optional(figure.valueIn(q)));
    }
    return out;
}

val cursorValue(const graph::CursorView &view)
{
    val out = val::object();
    const char *kinds[] = {"unchanged", "hidden", "shown"};
    out.set("kind", kinds[static_cast<int>(view.kind)]);
    out.set("x", view.lineX);
    out.set("y", view.lineY);
    out.set("energy", view.energyText);
    out.set("value", view.valueText);
    return out;
}

/// A request from the page: {kv, angle, inherent, al, cu, waveform (1..3), width (1..3),
/// quantity (1..3), filters: [{name, text?, mm}]}; a filter without text is a shipped file.
Request requestOf(const val &js, const Session &session)
{
    Request request;
    request.kv = js["kv"].as<double>();
    request.angle = js["angle"].as<double>();
    request.inherentMm = js["inherent"].as<double>();
    request.alMm = js["al"].as<double>();
    request.cuMm = js["cu"].as<double>();
    request.waveform = static_cast<calc::Waveform>(js["waveform"].as<int>());
    request.width = static_cast<calc::ChannelWidth>(js["width"].as<int>());
    request.quantity = static_cast<calc::Quantity>(js["quantity"].as<int>());
    const val filters = js["filters"];
    const int count = filters.isUndefined() ? 0 : filters["length"].as<int>();
    for (int k = 0; k < count && k < calc::kMaxFilters; ++k) {
        const val f = filters[k];
        const std::string name = f["name"].as<std::string>();
        const double mm = f["mm"].as<double>();
        if (f["text"].isUndefined() || f["text"].isNull()) {
            request.filters.push_back(session.shippedFilter(name, mm));
        } else {
            request.filters.push_back({name, f["text"].as<std::string>(), mm});
        }
    }
    return request;
}

val curveValue(const Curve &curve)
{
    val out = val::object();
    out.set("ok", true);
    out.set("values", copyToJs(curve.values.data(), curve.values.size()));
    out.set("fluence",
            copyToJs(curve.figures.relativeFluence.data(), curve.figures.relativeFluence.size()));
    out.set("widthKeV", calc::channelWidth(curve.request.width));
    out.set("quality", qualityValue(curve.figures.quality));
    return out;
}

class PageSession final
{
public:
    PageSession()
        : m_session(kDataFolder)
    {}

    void reset(int quantity) { m_session.reset(static_cast<calc::Quantity>(quantity)); }

    void retitle(int quantity) { m_session.retitle(static_cast<calc::Quantity>(quantity)); }

    val draw(val js, int color, bool takeReference)
    {
        try {
            return curveValue(m_session.draw(requestOf(js, m_session), color, takeReference));
        } catch (const calc::CalcError &error) {
            return errorValue(error);
        }
    }

    /// The photon fluence of a request, nothing drawn (the worker's part of a draw):
    /// {ok, width, kv, maximum, fluence: Float64Array of every channel slot}, or a refusal.
    val compute(val js)
    {
        try {
            const calc::Spectrum spectrum = m_session.compute(requestOf(js, m_session));
            val out = val::object();
            out.set("ok", true);
            out.set("width", calc::modeNumber(spectrum.width));
            out.set("kv", spectrum.kv);
            out.set("maximum", spectrum.maximum);
            out.set("fluence", copyToJs(spectrum.fluence.data(), spectrum.fluence.size()));
            return out;
        } catch (const calc::CalcError &error) {
            return errorValue(error);
        }
    }

    /// `draw` with what `compute` gave for the same request (in this session or a worker's).
    val drawComputed(val js, val computed, int color, bool takeReference)
    {
        try {
            const Request request = requestOf(js, m_session);
            auto spectrum = std::make_unique<calc::Spectrum>();
            spectrum->width = static_cast<calc::ChannelWidth>(computed["width"].as<int>());
            spectrum->kv = computed["kv"].as<double>();
            spectrum->maximum = computed["maximum"].as<double>();
            const std::vector<double> fluence =
                emscripten::convertJSArrayToNumberVector<double>(computed["fluence"]);
            if (fluence.size() != spectrum->fluence.size()) {
                throw calc::CalcError(calc::ErrorKind::BadInput, "", 0,
                                      "the spectrum given has the wrong number of channels");
            }
            std::copy(fluence.begin(), fluence.end(), spectrum->fluence.begin());
            return curveValue(m_session.drawComputed(request, *spectrum, color, takeReference));
        } catch (const calc::CalcError &error) {
            return errorValue(error);
        }
    }

    void requestReference() { m_session.requestReference(); }

    val pointer(double x, double y) { return cursorValue(m_session.pointer(x, y)); }

    val key(int direction)
    {
        return cursorValue(m_session.key(direction < 0   ? graph::CursorKey::Left
                                         : direction > 0 ? graph::CursorKey::Right
                                                         : graph::CursorKey::Other));
    }

    /// The drawing since the last call, then forgotten: {rows: Float64Array, texts: [...]}.
    val takeDrawing()
    {
        CanvasSurface &surface = m_session.surface();
        val out = val::object();
        out.set("rows", copyToJs(surface.rows().data(), surface.rows().size()));
        val texts = val::array();
        for (const std::string &text : surface.texts()) {
            texts.call<void>("push", text);
        }
        out.set("texts", texts);
        surface.forget();
        return out;
    }

    val exportText(int separator, int unit, int normalisation, int energyForm, int valueForm)
    {
        try {
            val out = val::object();
            out.set("ok", true);
            out.set("text",
                    m_session.exportText(separator, unit, normalisation, energyForm, valueForm));
            return out;
        } catch (const calc::CalcError &error) {
            return errorValue(error);
        }
    }

    /// {ok, text} of the last spectrum in one of kestrane-calc's formats; {ok: false, kind: -1}
    /// without one.
    val source(std::string format)
    {
        const std::string text = m_session.reportText(format);
        val out = val::object();
        out.set("ok", !text.empty());
        out.set("kind", text.empty() ? -1 : 0);
        out.set("text", text);
        return out;
    }

    val materials()
    {
        val out = val::array();
        for (const MaterialEntry &entry : m_session.materials()) {
            val item = val::object();
            item.set("name", entry.name);
            item.set("title", entry.title);
            out.call<void>("push", item);
        }
        return out;
    }

private:
    Session m_session;
};

/// The title of a user's material file when the calculation's reader accepts it.
val checkMaterial(std::string name, std::string text)
{
    try {
        const calc::MaterialFile material = readMaterial(name, text);
        val out = val::object();
        out.set("ok", true);
        out.set("title", material.title);
        return out;
    } catch (const calc::CalcError &error) {
        return errorValue(error);
    }
}

/// The modes' names in the order of their numbers (array index = number - 1), as kestrane-calc
/// and the page's links name them: {waveforms, widths, widthOtherNames (empty for none),
/// widthCaptions, quantities}.
val modeNames()
{
    val waveforms = val::array();
    for (const calc::WaveformFacts &w : calc::kWaveformFacts) {
        waveforms.call<void>("push", std::string(w.name));
    }
    val widths = val::array();
    val otherNames = val::array();
    val captions = val::array();
    for (const calc::WidthFacts &w : calc::kWidthFacts) {
        widths.call<void>("push", std::string(w.shortKeV));
        otherNames.call<void>("push", std::string(w.otherName));
        captions.call<void>("push", std::string(w.caption));
    }
    val quantities = val::array();
    for (const calc::QuantityFacts &q : calc::kQuantityFacts) {
        quantities.call<void>("push", std::string(q.name));
    }
    val out = val::object();
    out.set("waveforms", waveforms);
    out.set("widths", widths);
    out.set("widthOtherNames", otherNames);
    out.set("widthCaptions", captions);
    out.set("quantities", quantities);
    return out;
}

double leadingNumber(std::string text)
{
    return calc::leadingNumber(text);
}

std::string plainNumber(double value)
{
    return calc::plainNumber(value);
}

std::string formatPattern(double value, std::string pattern)
{
    return calc::formatPattern(value, pattern);
}

} // namespace

} // namespace web

EMSCRIPTEN_BINDINGS(kestrane)
{
    using namespace emscripten;
    class_<web::PageSession>("Session")
        .constructor<>()
        .function("reset", &web::PageSession::reset)
        .function("retitle", &web::PageSession::retitle)
        .function("draw", &web::PageSession::draw)
        .function("compute", &web::PageSession::compute)
        .function("drawComputed", &web::PageSession::drawComputed)
        .function("requestReference", &web::PageSession::requestReference)
        .function("pointer", &web::PageSession::pointer)
        .function("key", &web::PageSession::key)
        .function("takeDrawing", &web::PageSession::takeDrawing)
        .function("exportText", &web::PageSession::exportText)
        .function("source", &web::PageSession::source)
        .function("materials", &web::PageSession::materials);
    function("checkMaterial", &web::checkMaterial);
    function("modeNames", &web::modeNames);
    function("leadingNumber", &web::leadingNumber);
    function("plainNumber", &web::plainNumber);
    function("formatPattern", &web::formatPattern);
}
