/*
 * Keeps the text of a fragment shader and learns from it, by pattern matching rather than by
 * compiling, whether it has a main function and which uniforms it declares. Creation reads the
 * file once and then builds; a listener for the recreated event builds again from the kept text. A
 * uniform's location is its index in the list the build collects, and a State stores its values
 * under those locations while holding a reference to the effect.
 */
#include "ui/OutLineEffect.h"

#include "engine/core/CustomEventListener.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"

#include <regex>

namespace {

// A space replaces each comment so that the words on either side stay apart, and a commented-out
// uniform or main is not found.
std::string withoutComments(const std::string& source) {
    static const std::regex comment(R"(//[^\n]*|/\*[\s\S]*?\*/)");
    return std::regex_replace(source, comment, " ");
}

}  // namespace

OutLineEffect* OutLineEffect::create(const std::string& fragmentFile) {
    auto* effect = new OutLineEffect();
    effect->readSource(fragmentFile);
    effect->build();
    // The callback holds a plain pointer, because a retained one would keep the effect alive
    // through its own listener; the destructor therefore has to remove the listener.
    effect->m_pListener =
        eng::CustomEventListener::create(kRecreatedEvent, [effect](const eng::CustomEvent&) {
            eng::log("OutLineEffect: graphics context recreated, building %s again", kFragmentFile);
            effect->build();
        });
    effect->m_pListener->retain();
    eng::Director::instance().getEventDispatcher().addListener(effect->m_pListener, -1);
    return eng::finishCreate(effect, true);
}

OutLineEffect::~OutLineEffect() {
    if (m_pListener->isRegistered()) {
        eng::Director::instance().getEventDispatcher().removeListener(m_pListener);
    }
    m_pListener->release();
}

void OutLineEffect::readSource(const std::string& fragmentFile) {
    eng::FileUtils& files = eng::FileUtils::instance();
    const std::string path = files.fullPath(fragmentFile);
    if (path.empty()) {
        eng::log("OutLineEffect: no fragment shader %s; mask sprites keep the default look",
                 fragmentFile.c_str());
        return;
    }
    if (std::optional<std::string> text = files.readText(path)) {
        m_strFragmentSource = std::move(*text);
    }
}

void OutLineEffect::build() {
    ++m_iBuildCount;
    // Everything is reset before the early returns, so a failed build leaves no old locations
    // behind.
    m_kUniforms.clear();
    m_bLinked = false;
    m_iWidthLocation = -1;
    m_iMaskLocation = -1;
    if (m_strFragmentSource.empty()) {
        return;
    }
    const std::string code = withoutComments(m_strFragmentSource);
    static const std::regex entry(R"(\bvoid\s+main\s*\(\s*(void\s*)?\))");
    if (!std::regex_search(code, entry)) {
        eng::log("OutLineEffect: %s has no main function; mask sprites keep the default look", kFragmentFile);
        return;
    }
    // The lazy group skips words such as a precision before the type, and only the name is
    // captured: "uniform lowp vec2 MinValue;" yields MinValue.
    static const std::regex uniform(R"(\buniform\s+(?:\w+\s+)*?\w+\s+(\w+)\s*(?:\[[^\]]*\])?\s*;)");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), uniform); it != std::sregex_iterator();
         ++it) {
        m_kUniforms.push_back((*it)[1].str());
    }
    // This must precede the lookups, which answer -1 while it is false.
    m_bLinked = true;
    m_iWidthLocation = getUniformLocation(kWidthUniform);
    m_iMaskLocation = getUniformLocation(kMaskUniform);
    if (m_iWidthLocation < 0) {
        eng::log("OutLineEffect: %s declares no vec2 %s; the edge width has no effect", kFragmentFile,
                 kWidthUniform);
    }
}

int OutLineEffect::getUniformLocation(const std::string& name) const {
    if (!m_bLinked) {
        return -1;
    }
    for (size_t i = 0; i < m_kUniforms.size(); ++i) {
        if (m_kUniforms[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

OutLineEffect::State::State(OutLineEffect* effect) : m_pEffect(effect) {
    m_pEffect->retain();
}

OutLineEffect::State::~State() {
    m_pEffect->release();
}

void OutLineEffect::State::setUniformVec2(int location, eng::Vec2 value) {
    if (location >= 0) {
        m_kValues[location] = value;
    }
}

eng::Vec2 OutLineEffect::State::getUniformVec2(int location) const {
    auto it = m_kValues.find(location);
    return it != m_kValues.end() ? it->second : eng::Vec2();
}
