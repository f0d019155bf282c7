/*
 * Pins the translation table against copies of its keys and texts written out here, then follows a
 * text from the raw table to the form a caller gets. The first tests read TranslationLibrary
 * directly and need no language set; later ones go through find(), then through Tr::t() and Qt's
 * translate() after AppLocale::apply() has chosen a language, with and without parameters. The
 * lists, the data rows and the counts 187, 46, 141 and 203 depend on one another, so a new or
 * changed key has to be entered in all the places it touches.
 */
#include "i18n/app_locale.h"
#include "i18n/custom_material_localizations.h"
#include "i18n/table_translator.h"
#include "i18n/tr.h"
#include "i18n/translation_library.h"

#include <QCoreApplication>
#include <QSet>
#include <QtTest>

// The translation table: complete in both languages, the Chinese texts that differ from
// their key exactly as designed, the look-up chain and the parameters.
class TestTranslationLibrary final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order of declaration, and a slot ending in _data supplies
    // the rows for the slot it is named after. There is no init() or cleanup() here, so whatever
    // language a test applies stays in force for the next one, and a test that needs a language
    // applies it itself.
    void everyKeyHasBothTexts();
    void chineseDifferences_data();
    void chineseDifferences();
    void everyOtherChineseTextIsTheKey();
    void englishTexts_data();
    void englishTexts();
    void lookupChain_data();
    void lookupChain();
    void throughQtTranslation();
    void parameters_data();
    void parameters();
    void longerParameterNamesFirst();
    void timePickerLabels();

private:
    // These helpers are private but not slots, so Qt Test doesn't run them as tests.
    static QStringList expectedKeys();
    static QStringList addedKeys();
    static QSet<QString> differingKeys();
};

// The 187 base keys in table order. everyKeyHasBothTexts() compares them as a list, so a key
// inserted in the middle of the table has to be inserted at the same place here, and a mere change
// of order is a failure too.
QStringList TestTranslationLibrary::expectedKeys()
{
    // Each entry is the exact look-up key, and for 141 of the 187 it is also the text shown in
    // Chinese. 主页 is such a key: it reads 主页 in Chinese and Home in English. For the other 46,
    // such as 类型 (shown as 型号), the displayed text is in chineseDifferences_data(). Correcting the
    // wording of a key would break every look-up that still uses the old spelling.
    return {QStringLiteral("主页"),
            QStringLiteral("测试页面"),
            QStringLiteral("报告"),
            QStringLiteral("设置"),
            QStringLiteral("开灯"),
            QStringLiteral("关灯"),
            QStringLiteral("重启"),
            QStringLiteral("更改IP"),
            QStringLiteral("切换模式"),
            QStringLiteral("发送指令"),
            QStringLiteral("搜索IP"),
            QStringLiteral("搜索"),
            QStringLiteral("模式"),
            QStringLiteral("在线模式"),
            QStringLiteral("离线模式"),
            QStringLiteral("当前场地"),
            QStringLiteral("场地"),
            QStringLiteral("扫描网段"),
            QStringLiteral("新增"),
            QStringLiteral("请输入新场地名称"),
            QStringLiteral("确认删除"),
            QStringLiteral("删除场地后,对应的扫描网段也将会被删除"),
            QStringLiteral("取消"),
            QStringLiteral("确定"),
            QStringLiteral("请输入新扫描网段"),
            QStringLiteral("确认删除网段吗"),
            QStringLiteral("请输入网段"),
            QStringLiteral("网段已存在"),
            QStringLiteral("网段查询"),
            QStringLiteral("IP段与总计"),
            QStringLiteral("开始扫描"),
            QStringLiteral("网段不合法请检查格式"),
            QStringLiteral("IP数量"),
            QStringLiteral("当前算力"),
            QStringLiteral("当前温度"),
            QStringLiteral("当前转速"),
            QStringLiteral("内容"),
            QStringLiteral("状态"),
            QStringLiteral("运行时长"),
            QStringLiteral("一小时平均算力"),
            QStringLiteral("温度"),
            QStringLiteral("算力板最高温度"),
            QStringLiteral("算力板平均温度"),
            QStringLiteral("风扇转速"),
            QStringLiteral("风扇状态"),
            QStringLiteral("类型"),
            QStringLiteral("最大芯片温度"),
            QStringLiteral("固件版本"),
            QStringLiteral("扫描时间"),
            QStringLiteral("执行间隔时间"),
            QStringLiteral("电源状态"),
            QStringLiteral("工作模式"),
            QStringLiteral("重启原因"),
            QStringLiteral("刷新"),
            QStringLiteral("提示"),
            QStringLiteral("未连接到机器请稍后再试"),
            QStringLiteral("无IP数据"),
            QStringLiteral("算力分布"),
            QStringLiteral("自动扫描间隔"),
            QStringLiteral("分钟"),
            QStringLiteral("主题"),
            QStringLiteral("语言"),
            QStringLiteral("温度单位"),
            QStringLiteral("线程数量"),
            QStringLiteral("基础设置"),
            QStringLiteral("扫描IP设置"),
            QStringLiteral("矿池设置"),
            QStringLiteral("预警设置"),
            QStringLiteral("场地设置"),
            QStringLiteral("场地名称"),
            QStringLiteral("场地描述"),
            QStringLiteral("新增场地"),
            QStringLiteral("创建矿场描述"),
            QStringLiteral("名称"),
            QStringLiteral("描述"),
            QStringLiteral("操作"),
            QStringLiteral("创建网段描述"),
            QStringLiteral("网段"),
            QStringLiteral("注意"),
            QStringLiteral("请先选择一个场地"),
            QStringLiteral("自定义列"),
            QStringLiteral("详情"),
            QStringLiteral("已选择"),
            QStringLiteral("更改矿池"),
            QStringLiteral("创建矿池描述"),
            QStringLiteral("矿池配置"),
            QStringLiteral("保存"),
            QStringLiteral("新建矿池"),
            QStringLiteral("该字段为必填项"),
            QStringLiteral("指令"),
            QStringLiteral("发送到"),
            QStringLiteral("发送"),
            QStringLiteral("响应"),
            QStringLiteral("重新扫描"),
            QStringLiteral("未响应"),
            QStringLiteral("管理"),
            QStringLiteral("修改矿池后机器会自动进行重启"),
            QStringLiteral("功率等级"),
            QStringLiteral("正常模式"),
            QStringLiteral("高性能模式"),
            QStringLiteral("Power模式"),
            QStringLiteral("错误"),
            QStringLiteral("查看失败列表"),
            QStringLiteral("请选择矿池"),
            QStringLiteral("请选择机器"),
            QStringLiteral("启用"),
            QStringLiteral("禁用"),
            QStringLiteral("修改后机器会自动进行重启"),
            QStringLiteral("获取机器最新数据"),
            QStringLiteral("请重试"),
            QStringLiteral("创建预警描述"),
            QStringLiteral("属性"),
            QStringLiteral("触发器"),
            QStringLiteral("新触发器"),
            QStringLiteral("条件"),
            QStringLiteral("矿池"),
            QStringLiteral("环境温度"),
            QStringLiteral("大于"),
            QStringLiteral("小于"),
            QStringLiteral("等于"),
            QStringLiteral("不等于"),
            QStringLiteral("矿池异常"),
            QStringLiteral("温度异常"),
            QStringLiteral("请确保已开启自动扫描功能"),
            QStringLiteral("请重新扫描之后在尝试设置"),
            QStringLiteral("指令正在执行中"),
            QStringLiteral("确认删除触发器吗"),
            QStringLiteral("更换IP"),
            QStringLiteral("更换IP描述"),
            QStringLiteral("序号"),
            QStringLiteral("当前IP"),
            QStringLiteral("目标IP"),
            QStringLiteral("掩码"),
            QStringLiteral("网关"),
            QStringLiteral("开始监听"),
            QStringLiteral("停止"),
            QStringLiteral("设为DHCP"),
            QStringLiteral("设为STATIC"),
            QStringLiteral("升级"),
            QStringLiteral("启用的网段"),
            QStringLiteral("操作成功"),
            QStringLiteral("操作失败"),
            QStringLiteral("机器升级描述"),
            QStringLiteral("上传"),
            QStringLiteral("睡眠"),
            QStringLiteral("唤醒"),
            QStringLiteral("确认升级吗"),
            QStringLiteral("成功升级后机器会自动进行重启"),
            QStringLiteral("确认"),
            QStringLiteral("此操作会打开浏览器"),
            QStringLiteral("协议"),
            QStringLiteral("上传或拖拽"),
            QStringLiteral("升级文件类型有误"),
            QStringLiteral("调度设置"),
            QStringLiteral("创建调度描述"),
            QStringLiteral("动作"),
            QStringLiteral("时间"),
            QStringLiteral("重复"),
            QStringLiteral("数量"),
            QStringLiteral("确认删除调度器吗"),
            QStringLiteral("新调度器"),
            QStringLiteral("切换到表盘模式"),
            QStringLiteral("切换到输入模式"),
            QStringLiteral("选择时间"),
            QStringLiteral("时间无效"),
            QStringLiteral("选择小时"),
            QStringLiteral("选择分钟"),
            QStringLiteral("周一"),
            QStringLiteral("周二"),
            QStringLiteral("周三"),
            QStringLiteral("周四"),
            QStringLiteral("周五"),
            QStringLiteral("周六"),
            QStringLiteral("周日"),
            QStringLiteral("操作机器数量"),
            QStringLiteral("请输入数字"),
            QStringLiteral("请大于1"),
            QStringLiteral("每天"),
            QStringLiteral("请选择星期"),
            QStringLiteral("确认删除矿池吗"),
            QStringLiteral("使用浏览器打开"),
            QStringLiteral("矿工号拼接形式"),
            QStringLiteral("矿工号1"),
            QStringLiteral("矿工号2"),
            QStringLiteral("是否重启"),
            QStringLiteral("是"),
            QStringLiteral("否")};
}

// Texts the screens show beyond the base table (pager buttons, engine alerts...).
QStringList TestTranslationLibrary::addedKeys()
{
    // Order doesn't matter here, because the list is used only for contains() and size(). Repeats
    // do matter: a key entered twice, or one that is also a base key, upsets the totals in
    // everyKeyHasBothTexts(). A base key entered here would also be filtered out of the base list
    // there and leave a gap in it. Keys match as whole strings, so spaces, punctuation and the
    // marks %1, @seconds and @target belong to the key.
    return {QStringLiteral("首页"),
            QStringLiteral("上一页"),
            QStringLiteral("下一页"),
            QStringLiteral("尾页"),
            QStringLiteral("每页行数"),
            QStringLiteral("清除"),
            QStringLiteral("扫描启动失败"),
            QStringLiteral("缺少IP、掩码或网关的机器已跳过"),
            QStringLiteral("该机器的数据已不存在, 请重新扫描后查看"),
            QStringLiteral("不能包含逗号或竖线"),
            QStringLiteral("请先添加矿池配置"),
            QStringLiteral("矿机登录账号"),
            QStringLiteral("矿机登录密码"),
            QStringLiteral("矿机登录描述"),
            QStringLiteral("显示密码"),
            QStringLiteral("隐藏密码"),
            QStringLiteral("设置页脚"),
            QStringLiteral("暂无数据"),
            QStringLiteral("无IP Segment数据"),
            QStringLiteral("调度器保存失败"),
            QStringLiteral("升级文件过大"),
            QStringLiteral("升级文件为空"),
            QStringLiteral("温度超出范围"),
            QStringLiteral("升级文件读取失败"),
            QStringLiteral("固件文件"),
            QStringLiteral("移除文件"),
            QStringLiteral("仅仅改这一条数据吗?"),
            QStringLiteral("当前已经选择的Card : "),
            QStringLiteral("算力范围"),
            QStringLiteral("占比"),
            QStringLiteral("矿机总数"),
            QStringLiteral("扫描进度"),
            QStringLiteral("磁盘已满或数据库无法写入, 扫描已停止。已保存的数据保留, 请释放磁盘空间后重新扫描"),
            QStringLiteral("部分扫描结果未能保存, 详情见日志"),
            QStringLiteral("另一个程序正在扫描此配置, 请等它结束后再扫描"),
            QStringLiteral("命令行无法读取设置文件"),
            QStringLiteral("命令行设置文件只读"),
            QStringLiteral("命令行无法创建设置目录"),
            QStringLiteral("命令行无法创建设置文件"),
            QStringLiteral("命令行设置文件版本更新"),
            QStringLiteral("命令行设置文件已损坏"),
            QStringLiteral("命令行无法打开数据库"),
            QStringLiteral("命令行无法读取场地设置"),
            QStringLiteral("命令行用法"),
            QStringLiteral("命令行说明"),
            QStringLiteral("命令行扫描摘要"),
            QStringLiteral("命令行列表摘要"),
            QStringLiteral("命令行执行摘要"),
            QStringLiteral("命令行退出状态"),
            QStringLiteral("命令行选项帮助"),
            QStringLiteral("命令行查看帮助"),
            QStringLiteral("命令行缺少命令"),
            QStringLiteral("命令行未知命令"),
            QStringLiteral("命令行多余的参数"),
            QStringLiteral("命令行扫描说明"),
            QStringLiteral("命令行场地选项"),
            QStringLiteral("命令行网段选项"),
            QStringLiteral("命令行没有此场地"),
            QStringLiteral("命令行场地重名"),
            QStringLiteral("命令行已添加网段"),
            QStringLiteral("命令行扫描完成"),
            QStringLiteral("命令行列表说明"),
            QStringLiteral("命令行搜索选项"),
            QStringLiteral("命令行异常选项"),
            QStringLiteral("命令行列表格式选项"),
            QStringLiteral("命令行异常列"),
            QStringLiteral("命令行未知格式"),
            QStringLiteral("命令行读取矿机失败"),
            QStringLiteral("命令行矿机数"),
            QStringLiteral("命令行执行说明"),
            QStringLiteral("命令行执行搜索选项"),
            QStringLiteral("命令行IP选项"),
            QStringLiteral("命令行执行格式选项"),
            QStringLiteral("命令行矿池配置选项"),
            QStringLiteral("命令行矿工名形式选项"),
            QStringLiteral("命令行模式选项"),
            QStringLiteral("命令行功率等级选项"),
            QStringLiteral("命令行重启选项"),
            QStringLiteral("命令行选择矿机"),
            QStringLiteral("命令行IP无效"),
            QStringLiteral("命令行缺少操作"),
            QStringLiteral("命令行未知操作"),
            QStringLiteral("命令行选项不适用"),
            QStringLiteral("命令行缺少选项"),
            QStringLiteral("命令行缺少指令"),
            QStringLiteral("命令行没有此矿池配置"),
            QStringLiteral("命令行矿池配置重名"),
            QStringLiteral("命令行矿工名形式无效"),
            QStringLiteral("命令行模式无效"),
            QStringLiteral("命令行不在状态表中"),
            QStringLiteral("命令行没有匹配的矿机"),
            QStringLiteral("命令行正在执行"),
            QStringLiteral("命令行操作未能启动"),
            QStringLiteral("导出"),
            QStringLiteral("导出CSV"),
            QStringLiteral("CSV文件"),
            QStringLiteral("导出失败"),
            QStringLiteral("导出读取数据失败"),
            QStringLiteral("无法写入导出文件"),
            QStringLiteral("导出完成"),
            QStringLiteral("导出失败列表"),
            QStringLiteral("全选本页"),
            QStringLiteral("快捷键"),
            QStringLiteral("快捷键搜索"),
            QStringLiteral("快捷键重新扫描"),
            QStringLiteral("快捷键关闭弹窗"),
            QStringLiteral("快捷键全选本页"),
            QStringLiteral("快捷键导出"),
            QStringLiteral("快捷键设置"),
            QStringLiteral("快捷键退出"),
            QStringLiteral("快捷键列表"),
            QStringLiteral("显示"),
            QStringLiteral("退出"),
            QStringLiteral("程序仍在运行"),
            QStringLiteral("关闭窗口最小化到托盘"),
            QStringLiteral("关闭窗口最小化"),
            QStringLiteral("未找到: %1"),
            QStringLiteral("新异常 %1 台"),
            QStringLiteral("新失联 %1 台"),
            QStringLiteral("场地 %1: %2"),
            QStringLiteral("等 %1 台"),
            QStringLiteral("Webhook"),
            QStringLiteral("Webhook 发送失败"),
            QStringLiteral("@seconds 秒内未完成"),
            QStringLiteral("重定向到 @target, 未跟随"),
            QStringLiteral("Webhook 网址无效"),
            QStringLiteral("Webhook 说明"),
            QStringLiteral("停止扫描"),
            QStringLiteral("扫描对比缺失"),
            QStringLiteral("扫描对比新增"),
            QStringLiteral("扫描对比迁移"),
            QStringLiteral("扫描对比变更"),
            QStringLiteral("查看扫描对比"),
            QStringLiteral("扫描对比"),
            QStringLiteral("扫描对比说明"),
            QStringLiteral("对比缺失"),
            QStringLiteral("对比新增"),
            QStringLiteral("对比迁移"),
            QStringLiteral("对比变更"),
            QStringLiteral("对比类别"),
            QStringLiteral("矿机标识"),
            QStringLiteral("上次地址"),
            QStringLiteral("变更内容"),
            QStringLiteral("按地址对比"),
            QStringLiteral("选中以批量操作"),
            QStringLiteral("回读结果"),
            QStringLiteral("重试未生效"),
            QStringLiteral("重试"),
            QStringLiteral("回读无法验证计数"),
            QStringLiteral("回读未生效"),
            QStringLiteral("回读无应答"),
            QStringLiteral("回读无法验证"),
            QStringLiteral("失败"),
            QStringLiteral("操作失败原因未知"),
            QStringLiteral("目标不能为0.0.0.0"),
            QStringLiteral("目标含广播地址"),
            QStringLiteral("目标含组播地址"),
            QStringLiteral("目标含网络地址"),
            QStringLiteral("目标含网关地址"),
            QStringLiteral("目标不在网关的网段内"),
            QStringLiteral("掩码无效"),
            QStringLiteral("目标地址已被表中矿机使用"),
            QStringLiteral("批量操作后回读"),
            QStringLiteral("回读说明"),
            QStringLiteral("24小时"),
            QStringLiteral("7天"),
            QStringLiteral("30天"),
            QStringLiteral("运行趋势"),
            QStringLiteral("算力趋势"),
            QStringLiteral("温度趋势"),
            QStringLiteral("暂无趋势数据"),
            QStringLiteral("农场趋势"),
            QStringLiteral("农场总算力"),
            QStringLiteral("在线矿机"),
            QStringLiteral("趋势数据保留天数"),
            QStringLiteral("在浏览器中打开地址"),
            QStringLiteral("浏览器无法打开地址"),
            QStringLiteral("上次扫描摘要"),
            QStringLiteral("扫描停止摘要"),
            QStringLiteral("耗时秒"),
            QStringLiteral("耗时分秒"),
            QStringLiteral("耗时时分"),
            QStringLiteral("点击打开场地设置"),
            QStringLiteral("当前场地-无"),
            QStringLiteral("首页空-无场地"),
            QStringLiteral("首页空-无启用网段"),
            QStringLiteral("首页空-无匹配"),
            QStringLiteral("首页空-无匹配异常"),
            QStringLiteral("首页空-无异常"),
            QStringLiteral("首页空-未扫描"),
            QStringLiteral("首页空-无应答"),
            QStringLiteral("首页空-扫描中"),
            QStringLiteral("打开场地设置"),
            QStringLiteral("打开网段设置"),
            QStringLiteral("清除筛选"),
            QStringLiteral("概况矿机"),
            QStringLiteral("概况显示"),
            QStringLiteral("概况异常"),
            QStringLiteral("概况异常说明"),
            QStringLiteral("概况异常关闭"),
            QStringLiteral("概况总算力"),
            QStringLiteral("概况平均算力"),
            QStringLiteral("概况平均算力说明"),
            QStringLiteral("概况最高温度"),
            QStringLiteral("概况最高温度说明"),
            QStringLiteral("总计"),
            QStringLiteral("详情查询"),
            QStringLiteral("详情格式化"),
            QStringLiteral("指令为空"),
            QStringLiteral("更改"),
            QStringLiteral("字段组基本信息"),
            QStringLiteral("字段组性能"),
            QStringLiteral("字段组温度与风扇"),
            QStringLiteral("字段组电源"),
            QStringLiteral("字段组矿池"),
            QStringLiteral("字段组网络"),
            QStringLiteral("字段组其他"),
            QStringLiteral("字段型号"),
            QStringLiteral("字段固件版本"),
            QStringLiteral("字段软件版本"),
            QStringLiteral("字段产品"),
            QStringLiteral("字段硬件类型"),
            QStringLiteral("字段软件类型"),
            QStringLiteral("字段挖矿程序版本"),
            QStringLiteral("字段API版本"),
            QStringLiteral("字段升级接口版本"),
            QStringLiteral("字段STM8版本"),
            QStringLiteral("字段引导程序版本"),
            QStringLiteral("字段回复状态"),
            QStringLiteral("字段回复时间"),
            QStringLiteral("字段回复代码"),
            QStringLiteral("字段异常"),
            QStringLiteral("字段定位灯"),
            QStringLiteral("字段场地编号"),
            QStringLiteral("字段记录编号"),
            QStringLiteral("字段平均算力"),
            QStringLiteral("字段各板算力"),
            QStringLiteral("字段系统状态"),
            QStringLiteral("字段休眠"),
            QStringLiteral("字段重启原因"),
            QStringLiteral("字段频率"),
            QStringLiteral("字段硬件错误"),
            QStringLiteral("字段可用内存"),
            QStringLiteral("字段算力板最高温度"),
            QStringLiteral("字段算力板平均温度"),
            QStringLiteral("字段芯片最高温度"),
            QStringLiteral("字段芯片平均温度"),
            QStringLiteral("字段目标温度"),
            QStringLiteral("字段风扇转速"),
            QStringLiteral("字段风扇占空比"),
            QStringLiteral("字段矿池地址"),
            QStringLiteral("字段矿池在用"),
            QStringLiteral("字段矿池接受"),
            QStringLiteral("字段矿池拒绝"),
            QStringLiteral("字段矿池过期"),
            QStringLiteral("字段矿池最后提交"),
            QStringLiteral("字段地址分配"),
            QStringLiteral("字段静态地址"),
            QStringLiteral("字段网络故障"),
            QStringLiteral("字段时长天"),
            QStringLiteral("字段时长时"),
            QStringLiteral("字段时长分"),
            QStringLiteral("字段日期时间格式"),
            QStringLiteral("批量运行进度"),
            QStringLiteral("批量运行已停止"), QStringLiteral("先在设置中新建矿池"),
            QStringLiteral("网段示例"),
            QStringLiteral("网段格式说明"),
            QStringLiteral("已选星期")};
}

void TestTranslationLibrary::everyKeyHasBothTexts()
{
    const QStringList expected = expectedKeys();
    const QStringList added = addedKeys();
    // The literal guards against the table and the list losing the same key together; the list
    // comparison below would still pass in that case.
    QCOMPARE(expected.size(), 187);
    // The base keys keep their order; every other key is a known addition.
    QStringList base = TranslationLibrary::keyOrder();
    // removeIf() keeps the order of what remains, so additions may stand anywhere in the table as
    // long as the base keys keep their sequence. A key in neither list stays in base and makes the
    // comparison fail, which forces every new key to be declared in one of the two lists.
    base.removeIf([&added](const QString &key) { return added.contains(key); });
    QCOMPARE(base, expected);
    const qsizetype total = expected.size() + added.size();
    // Equal sizes and the loop below work together. A stray key in either language table raises
    // its size above the total, and a missing key replaced by a stray one keeps the size but gives
    // an empty value in the loop.
    QCOMPARE(TranslationLibrary::keyOrder().size(), total);
    QCOMPARE(TranslationLibrary::enUs().size(), total);
    QCOMPARE(TranslationLibrary::zhCn().size(), total);
    for (const QString &key : TranslationLibrary::keyOrder()) {
        // value() returns an empty string for an absent key, so this catches both a missing entry
        // and a blank one. trimmed() only serves the test for emptiness: a text with an outer
        // space, such as " Thread Delay", is allowed.
        QVERIFY2(!TranslationLibrary::enUs().value(key).trimmed().isEmpty(), qPrintable(key));
        QVERIFY2(!TranslationLibrary::zhCn().value(key).trimmed().isEmpty(), qPrintable(key));
    }
    // Addresses are compared here, not contents: table() has to hand out the very object that
    // enUs() or zhCn() returns, and an equal copy would fail.
    QCOMPARE(TranslationLibrary::table(QStringLiteral("en")), &TranslationLibrary::enUs());
    QCOMPARE(TranslationLibrary::table(QStringLiteral("zh")), &TranslationLibrary::zhCn());
}

void TestTranslationLibrary::chineseDifferences_data()
{
    // All three columns are strings, so Qt Test can't notice values given in the wrong order; the
    // rows must keep to key, English, Chinese. There are 46 rows, the number
    // everyOtherChineseTextIsTheKey() counts on, and a base key added or removed here changes that
    // number and its counterpart 141.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    // Texts are compared character by character, punctuation included. This one has a space before
    // the question mark, while 确认删除网段吗 below has none. Both share the same English text, which is
    // allowed: the tests ask for the expected text under each key, not for texts that are unique.
    QTest::newRow("确认删除") << QStringLiteral("确认删除") << QStringLiteral("Confirm to delete?")
                              << QStringLiteral("确认删除 ?");
    // Both texts hold a line break, each at its own place in the sentence; the Chinese one falls
    // right after the comma. The key has no break, so it has to be written without one when
    // looking the text up.
    QTest::newRow("删除场地后,对应的扫描网段也将会被删除")
        << QStringLiteral("删除场地后,对应的扫描网段也将会被删除")
        << QStringLiteral("The IP segments associated with \nthe farm will also be deleted")
        << QStringLiteral("删除场地后,\n对应的扫描网段也将会被删除");
    QTest::newRow("确认删除网段吗") << QStringLiteral("确认删除网段吗") << QStringLiteral("Confirm to delete?")
                                    << QStringLiteral("确认删除网段吗?");
    // The names after @ are what a caller's values are matched against, so both languages have to
    // use the same ones, @ipSegment and @count. parameters() fills them in for each language.
    QTest::newRow("IP段与总计") << QStringLiteral("IP段与总计")
                                << QStringLiteral("IP segment: [ @ipSegment ] , count[ @count ]")
                                << QStringLiteral("IP段: [ @ipSegment ] , 总计[ @count ]");
    // The key runs without punctuation and the shown text adds it. A change of punctuation
    // therefore belongs in the value, leaving the key as it is.
    QTest::newRow("网段不合法请检查格式")
        << QStringLiteral("网段不合法请检查格式") << QStringLiteral("IP segment format is incorrect, please check")
        << QStringLiteral("网段不合法, 请检查格式");
    // The unit stands in the text itself, so a caller that adds GH/s of its own would show it
    // twice.
    QTest::newRow("一小时平均算力") << QStringLiteral("一小时平均算力") << QStringLiteral("Hash avg (GH/s)")
                                    << QStringLiteral("平均算力 (GH/s)");
    // Shorter than its key: 算力板最高温度 has seven characters and the shown 最高温度 four. The row after it
    // drops the same three characters.
    QTest::newRow("算力板最高温度") << QStringLiteral("算力板最高温度") << QStringLiteral("TMax")
                                    << QStringLiteral("最高温度");
    QTest::newRow("算力板平均温度") << QStringLiteral("算力板平均温度") << QStringLiteral("TAvg")
                                    << QStringLiteral("平均温度");
    QTest::newRow("风扇转速") << QStringLiteral("风扇转速") << QStringLiteral("Fan ratio(%)")
                              << QStringLiteral("风扇转速(%)");
    // Key, Chinese text and English text are three different strings (类型, 型号, Model). That makes
    // this key useful in lookupChain_data() and throughQtTranslation(), where the result shows
    // which table answered.
    QTest::newRow("类型") << QStringLiteral("类型") << QStringLiteral("Model") << QStringLiteral("型号");
    QTest::newRow("未连接到机器请稍后再试") << QStringLiteral("未连接到机器请稍后再试")
                                            << QStringLiteral("Not connected to the miner, please try again later")
                                            << QStringLiteral("未连接到机器, 请稍后再试");
    QTest::newRow("算力分布") << QStringLiteral("算力分布") << QStringLiteral("Hashrate distribution(T)")
                              << QStringLiteral("算力分布(T)");
    QTest::newRow("自动扫描间隔") << QStringLiteral("自动扫描间隔") << QStringLiteral("Auto scan interval (minutes)")
                                  << QStringLiteral("自动扫描间隔(分钟)");
    // The number is placed by name, so each language decides where it stands; with minutes set to
    // 15 the text becomes 15 mins or 15 分钟.
    QTest::newRow("分钟") << QStringLiteral("分钟") << QStringLiteral("@minutes mins")
                          << QStringLiteral("@minutes 分钟");
    QTest::newRow("线程数量") << QStringLiteral("线程数量") << QStringLiteral("Scan Threads")
                              << QStringLiteral("扫描线程数");
    QTest::newRow("创建矿场描述") << QStringLiteral("创建矿场描述")
                                  << QStringLiteral("Create mining farms for efficient management of multiple sites")
                                  << QStringLiteral("添加矿场可以更方便的管理多个场地");
    // The key is a label for the text, not a draft of it, so a failed look-up would put 创建网段描述
    // itself on the screen. The Chinese text uses full-width commas, whereas 网段不合法, 请检查格式 above
    // uses an ASCII comma and a space.
    QTest::newRow("创建网段描述")
        << QStringLiteral("创建网段描述")
        << QStringLiteral(
               "Create multiple IP ranges to each mining farm allows for more precise and time-saving miner searches")
        << QStringLiteral("为每个矿场添加多个IP段，方便分段管理，也可减少扫描场地设备花费的时间");
    QTest::newRow("创建矿池描述")
        << QStringLiteral("创建矿池描述")
        << QStringLiteral("Add multiple pool providers' endpoints to facilitate efficient mining pool management")
        << QStringLiteral("添加不同的矿池账户和挖矿链接，以供场地设备更换其他矿池");
    QTest::newRow("修改矿池后机器会自动进行重启")
        << QStringLiteral("修改矿池后机器会自动进行重启")
        << QStringLiteral("After modifying the mining pool, the machine will automatically restart")
        << QStringLiteral("修改矿池后, 机器会自动进行重启");
    QTest::newRow("修改后机器会自动进行重启")
        << QStringLiteral("修改后机器会自动进行重启")
        << QStringLiteral("After modification, the machine will automatically restart")
        << QStringLiteral("修改后, 机器会自动进行重启");
    QTest::newRow("创建预警描述")
        << QStringLiteral("创建预警描述")
        << QStringLiteral("Add triggers to monitor miners' running data and give alerts when preset thresholds are met")
        << QStringLiteral("添加触发器可用来自动监控设备的运行状态，在达到设定阈值时发出告警信息");
    QTest::newRow("矿池异常") << QStringLiteral("矿池异常")
                              << QStringLiteral("Mining pool error, please check the mining pool settings")
                              << QStringLiteral("矿池异常告警，请查看");
    // The apostrophe in the English text is the typographic one, U+2019, not the ASCII quote, and
    // the comparison tells them apart.
    QTest::newRow("温度异常") << QStringLiteral("温度异常")
                              << QStringLiteral("Temperature abnormal, please check the device’s ambient temperature")
                              << QStringLiteral("温度异常告警，请查看");
    // The Chinese text carries a clause the English one lacks, that the function can't be set
    // otherwise. The two columns are checked one by one against their tables, not against each
    // other.
    QTest::newRow("请确保已开启自动扫描功能")
        << QStringLiteral("请确保已开启自动扫描功能")
        << QStringLiteral("Please make sure that the auto scanning function is turned on")
        << QStringLiteral("请确保已开启自动扫描功能,否则无法设置该功能");
    QTest::newRow("请重新扫描之后在尝试设置")
        << QStringLiteral("请重新扫描之后在尝试设置")
        << QStringLiteral("Please rescan to get the latest status of the machine and then try to set up again")
        << QStringLiteral("请重新扫描以或许机器的最新状态，然后再尝试设置");
    // English ends in the single ellipsis character and Chinese in three full stops; retyping
    // either the other way fails the row.
    QTest::newRow("指令正在执行中") << QStringLiteral("指令正在执行中") << QStringLiteral("Processing instructions…")
                                    << QStringLiteral("指令正在执行中...");
    QTest::newRow("确认删除触发器吗") << QStringLiteral("确认删除触发器吗")
                                      << QStringLiteral("Confirm to delete the trigger?")
                                      << QStringLiteral("确认删除触发器吗?");
    QTest::newRow("更换IP描述") << QStringLiteral("更换IP描述")
                                << QStringLiteral("Is monitoring LED status, please turn on LED in order")
                                << QStringLiteral("正在监控LED状态，请按顺序打开LED");
    // Both languages show the same Latin word, yet the key has a prefix in front of it, so this
    // text counts among the 46 that differ from their key. The same goes for the next row.
    QTest::newRow("设为DHCP") << QStringLiteral("设为DHCP") << QStringLiteral("DHCP") << QStringLiteral("DHCP");
    QTest::newRow("设为STATIC") << QStringLiteral("设为STATIC") << QStringLiteral("STATIC") << QStringLiteral("STATIC");
    // @count stands at the front in English and inside the sentence in Chinese: with 5 it gives 5
    // successful and 操作成功 5 条. Code that glued a number in front of a fixed word could not serve
    // both.
    QTest::newRow("操作成功") << QStringLiteral("操作成功") << QStringLiteral("@count successful")
                              << QStringLiteral("操作成功 @count 条");
    QTest::newRow("操作失败") << QStringLiteral("操作失败") << QStringLiteral("@count failed")
                              << QStringLiteral("操作失败 @count 条");
    // The compiler joins the two adjacent string pieces into one literal, so the space at the end
    // of the first piece is what separates "selected" from "miners".
    QTest::newRow("机器升级描述") << QStringLiteral("机器升级描述")
                                  << QStringLiteral("Choose a firmware file (.kfw) and send it to the selected "
                                                    "miners; each restarts after a successful upgrade.")
                                  << QStringLiteral("选择固件文件(.kfw)并发送到所选机器, 升级成功后机器会自动重启");
    QTest::newRow("确认升级吗") << QStringLiteral("确认升级吗") << QStringLiteral("Confirm upgrade?")
                                << QStringLiteral("确认升级吗?");
    QTest::newRow("成功升级后机器会自动进行重启")
        << QStringLiteral("成功升级后机器会自动进行重启")
        << QStringLiteral("After a successful upgrade, the machine will automatically restart")
        << QStringLiteral("成功升级后, 机器会自动进行重启");
    // The Chinese question mark is the full-width one here, while 确认升级吗? above ends in the ASCII
    // one.
    QTest::newRow("此操作会打开浏览器") << QStringLiteral("此操作会打开浏览器")
                                        << QStringLiteral("Open link in an external browser?")
                                        << QStringLiteral("使用外部浏览器打开此链接？");
    QTest::newRow("协议") << QStringLiteral("协议") << QStringLiteral("DHCP") << QStringLiteral("DHCP");
    QTest::newRow("创建调度描述") << QStringLiteral("创建调度描述")
                                  << QStringLiteral("Add schedule tasks to manage devices sleep and wake")
                                  << QStringLiteral("添加定时任务来管理场地设备的休眠和唤醒");
    QTest::newRow("确认删除调度器吗") << QStringLiteral("确认删除调度器吗")
                                      << QStringLiteral("Confirm to delete the scheduler?")
                                      << QStringLiteral("确认删除调度器吗?");
    QTest::newRow("选择小时") << QStringLiteral("选择小时") << QStringLiteral("Hour") << QStringLiteral("小时");
    // The value 分钟 is itself a key, whose own text is @minutes 分钟. A result must therefore be used
    // as it comes and not looked up a second time, or a bare label would turn into a text with an
    // unfilled place.
    QTest::newRow("选择分钟") << QStringLiteral("选择分钟") << QStringLiteral("Minute") << QStringLiteral("分钟");
    // The key reads as a question, but the shown text states what deleting does. Anyone placing it
    // in a dialog has to go by the text, not by the key.
    QTest::newRow("确认删除矿池吗")
        << QStringLiteral("确认删除矿池吗")
        << QStringLiteral("Deleting the mining pool will not affect devices currently using this configuration")
        << QStringLiteral("删除矿池配置项不会影响正在使用此配置项的设备");
    QTest::newRow("矿工号拼接形式") << QStringLiteral("矿工号拼接形式") << QStringLiteral("Worker format:")
                                    << QStringLiteral("矿工格式:");
    // The digits tell the two worker keys apart only in the key; the texts name the format, with
    // the address joined on by a dot here and left out in the next row.
    QTest::newRow("矿工号1") << QStringLiteral("矿工号1") << QStringLiteral("worker.ip")
                             << QStringLiteral("矿工号.当前ip");
    QTest::newRow("矿工号2") << QStringLiteral("矿工号2") << QStringLiteral("worker") << QStringLiteral("矿工号");
    QTest::newRow("是否重启") << QStringLiteral("是否重启") << QStringLiteral("Restart:") << QStringLiteral("重启:");
}

void TestTranslationLibrary::chineseDifferences()
{
    QFETCH(QString, key);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    // The tables are read directly, so the result doesn't depend on the language in force. An
    // absent key gives an empty string and fails the comparison, as no row expects an empty text.
    QCOMPARE(TranslationLibrary::enUs().value(key), english);
    QCOMPARE(TranslationLibrary::zhCn().value(key), chinese);
}

// Collects the keys whose Chinese text isn't the key itself by walking keyOrder(): 主页 is left out
// and 类型 taken in. An absent Chinese entry would read as empty and be taken in as well.
QSet<QString> TestTranslationLibrary::differingKeys()
{
    QSet<QString> keys;
    for (const QString &key : TranslationLibrary::keyOrder()) {
        if (TranslationLibrary::zhCn().value(key) != key)
            keys.insert(key);
    }
    return keys;
}

void TestTranslationLibrary::everyOtherChineseTextIsTheKey()
{
    // 141 base keys (and the additions) show as themselves in Chinese; exactly the 46 of the
    // table above and the additions with a Chinese text of their own differ.
    constexpr int addedDiffering = 203;
    // With 46 base keys and 203 additions differing, the set must hold 249 keys. A new addition
    // with a Chinese text of its own raises 203 by one; an addition that shows as itself leaves
    // 203 alone and only lengthens addedKeys(). If a base key that showed as itself gets a
    // different text, it needs a row in chineseDifferences_data(), 46 becomes 47 and 141 becomes
    // 140.
    const QSet<QString> differing = differingKeys();
    QCOMPARE(differing.size(), 46 + addedDiffering);
    // Counts the other side. With n for the size of addedKeys(), the table has 187 + n keys, and
    // taking away 249 leaves n - 62; the right side, 141 + n - 203, is n - 62 too. The two agree
    // only while the size of the table matches both lists.
    QCOMPARE(TranslationLibrary::keyOrder().size() - differing.size(), 141 + addedKeys().size() - addedDiffering);
}

void TestTranslationLibrary::englishTexts_data()
{
    // A sample of base keys whose texts are easy to tidy up by mistake. Letter case counts: 确定
    // gives Ok with a capital, while 确认 gives confirm in lower case.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("english");
    QTest::newRow("home") << QStringLiteral("主页") << QStringLiteral("Home");
    QTest::newRow("ok") << QStringLiteral("确定") << QStringLiteral("Ok");
    QTest::newRow("confirm") << QStringLiteral("确认") << QStringLiteral("confirm");
    QTest::newRow("led on") << QStringLiteral("开灯") << QStringLiteral("LED ON");
    QTest::newRow("search hint") << QStringLiteral("搜索IP") << QStringLiteral("Fuzzy IP or Multi-IP");
    // The leading space is part of the text; trimming the table entry would fail this row.
    QTest::newRow("thread delay") << QStringLiteral("执行间隔时间") << QStringLiteral(" Thread Delay");
    QTest::newRow("power mode") << QStringLiteral("Power模式") << QStringLiteral("Power Mode");
    QTest::newRow("check") << QStringLiteral("查看失败列表") << QStringLiteral("Check");
    QTest::newRow("boot by") << QStringLiteral("重启原因") << QStringLiteral("BootBy");
    QTest::newRow("protocol") << QStringLiteral("协议") << QStringLiteral("DHCP");
}

void TestTranslationLibrary::englishTexts()
{
    QFETCH(QString, key);
    QFETCH(QString, english);
    QCOMPARE(TranslationLibrary::enUs().value(key), english);
}

void TestTranslationLibrary::lookupChain_data()
{
    // The first three columns are the arguments of find() in their order, the last is its result.
    // An empty country stands for a locale that names only a language.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zh") << QStringLiteral("类型") << QStringLiteral("zh") << QString() << QStringLiteral("型号");
    QTest::newRow("zh_CN falls to zh") << QStringLiteral("类型") << QStringLiteral("zh") << QStringLiteral("CN")
                                       << QStringLiteral("型号");
    // The region makes no difference to Chinese in these rows: CN, TW and no country all give 型号.
    QTest::newRow("zh_TW falls to zh") << QStringLiteral("类型") << QStringLiteral("zh") << QStringLiteral("TW")
                                       << QStringLiteral("型号");
    QTest::newRow("en") << QStringLiteral("类型") << QStringLiteral("en") << QStringLiteral("US")
                        << QStringLiteral("Model");
    // French gets the English text, and the next row shows the same for Hebrew without a country.
    // The fallback is English and not the key, so the expected text is Model and not 类型.
    QTest::newRow("other language is English")
        << QStringLiteral("类型") << QStringLiteral("fr") << QStringLiteral("FR") << QStringLiteral("Model");
    QTest::newRow("he is English") << QStringLiteral("设置") << QStringLiteral("he") << QString()
                                   << QStringLiteral("Settings");
    // An unknown key is answered neither with the key nor with an empty text but with a null
    // string, so the caller can tell that nothing was found.
    QTest::newRow("no key: null") << QStringLiteral("没有这一条") << QStringLiteral("zh") << QString() << QString();
}

void TestTranslationLibrary::lookupChain()
{
    QFETCH(QString, key);
    QFETCH(QString, language);
    QFETCH(QString, country);
    QFETCH(QString, expected);
    const QString found = TranslationLibrary::find(key, language, country);
    QCOMPARE(found, expected);
    // QCOMPARE treats a null and an empty QString as equal, so the line above would let an empty
    // result pass for the unknown key. Comparing isNull() separately demands a true null there and
    // a non-null text in the other rows. Qt makes the same distinction: translate() takes a null
    // result from a translator as not translated and goes on to the next translator or to the
    // source text.
    QCOMPARE(found.isNull(), expected.isNull());
}

void TestTranslationLibrary::throughQtTranslation()
{
    // apply() has to come before the look-ups, since Tr::t() is given no language and answers for
    // the one in force.
    AppLocale::apply(QStringLiteral("zh"));
    QCOMPARE(Tr::t(QStringLiteral("确认删除")), QStringLiteral("确认删除 ?"));
    // The context plays no part: any tr() of the program finds the table.
    QCOMPARE(QCoreApplication::translate("PcHomePage", "类型"), QStringLiteral("型号"));
    // Texts without a key show unchanged in both languages.
    QCOMPARE(Tr::t(QStringLiteral("没有这一条")), QStringLiteral("没有这一条"));

    // The running program now changes language, and the same key has to change with it; a text
    // left over from the Chinese half would show up here.
    AppLocale::apply(QStringLiteral("en"));
    QCOMPARE(Tr::t(QStringLiteral("确认删除")), QStringLiteral("Confirm to delete?"));
    QCOMPARE(Tr::t(QStringLiteral("没有这一条")), QStringLiteral("没有这一条"));
    QCOMPARE(Tr::t(QStringLiteral("设为DHCP")), QStringLiteral("DHCP"));
    // Qt's own texts are not in our table and stay as Qt has them.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    // QTranslator::isEmpty() is true by default for a translator that has loaded no file. Qt sends
    // no LanguageChange event when it installs an empty one, so open windows would not learn of
    // the new language.
    QVERIFY(!AppLocale::translator()->isEmpty());
}

void TestTranslationLibrary::parameters_data()
{
    // Language comes before key here, the reverse of lookupChain_data(). Both are strings, so
    // swapped values would compile and only fail when run.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("key");
    QTest::addColumn<Tr::Params>("params");
    QTest::addColumn<QString>("expected");
    // Names are given without the @ that marks them in the texts, and values are strings that the
    // caller has already formatted.
    const Tr::Params five{{QStringLiteral("count"), QStringLiteral("5")}};
    // Zero has to be filled in like any other number: "0 failed" is a valid message, and the value
    // must not be taken for one that was not given.
    const Tr::Params zero{{QStringLiteral("count"), QStringLiteral("0")}};
    // Two places in one text. Both must be filled, each with the value of its own name, while the
    // brackets and spaces around them stay as they are in the table.
    const Tr::Params segment{{QStringLiteral("ipSegment"), QStringLiteral("10.0.0.1-20")},
                             {QStringLiteral("count"), QStringLiteral("20")}};
    const Tr::Params minutes{{QStringLiteral("minutes"), QStringLiteral("15")}};
    QTest::newRow("success en") << QStringLiteral("en") << QStringLiteral("操作成功") << five
                                << QStringLiteral("5 successful");
    QTest::newRow("success zh") << QStringLiteral("zh") << QStringLiteral("操作成功") << five
                                << QStringLiteral("操作成功 5 条");
    QTest::newRow("failed 0 en") << QStringLiteral("en") << QStringLiteral("操作失败") << zero
                                 << QStringLiteral("0 failed");
    QTest::newRow("failed zh") << QStringLiteral("zh") << QStringLiteral("操作失败") << zero
                               << QStringLiteral("操作失败 0 条");
    QTest::newRow("segment en") << QStringLiteral("en") << QStringLiteral("IP段与总计") << segment
                                << QStringLiteral("IP segment: [ 10.0.0.1-20 ] , count[ 20 ]");
    QTest::newRow("segment zh") << QStringLiteral("zh") << QStringLiteral("IP段与总计") << segment
                                << QStringLiteral("IP段: [ 10.0.0.1-20 ] , 总计[ 20 ]");
    QTest::newRow("minutes en") << QStringLiteral("en") << QStringLiteral("分钟") << minutes
                                << QStringLiteral("15 mins");
    QTest::newRow("minutes zh") << QStringLiteral("zh") << QStringLiteral("分钟") << minutes
                                << QStringLiteral("15 分钟");
    // The text of 开灯 has no place for count, so the surplus value is ignored and the text comes
    // back unchanged.
    QTest::newRow("unused parameter") << QStringLiteral("en") << QStringLiteral("开灯") << five
                                      << QStringLiteral("LED ON");
}

void TestTranslationLibrary::parameters()
{
    QFETCH(QString, language);
    QFETCH(QString, key);
    QFETCH(Tr::Params, params);
    QFETCH(QString, expected);
    // The rows mix the two languages, so each applies its own before translating. English is put
    // back at the end because no cleanup() does it.
    AppLocale::apply(language);
    QCOMPARE(Tr::t(key, params), expected);
    AppLocale::apply(QStringLiteral("en"));
}

void TestTranslationLibrary::longerParameterNamesFirst()
{
    // The name count is the beginning of countAll, so the order of replacement can decide the
    // result. Filling count first would turn @countAll into 1All and give "1 of 1All, 1". With the
    // longer name handled first, @countAll becomes 9 and then both @count places become 1. The
    // short name is listed first here, so replacing in the order of this list would fail.
    const Tr::Params params{{QStringLiteral("count"), QStringLiteral("1")},
                            {QStringLiteral("countAll"), QStringLiteral("9")}};
    QCOMPARE(Tr::fill(QStringLiteral("@count of @countAll, @count"), params), QStringLiteral("1 of 9, 1"));
}

void TestTranslationLibrary::timePickerLabels()
{
    AppLocale::apply(QStringLiteral("zh"));
    // This label and the next are texts of base keys that show as themselves in Chinese, so the
    // expected strings equal the keys.
    QCOMPARE(CustomMaterialLocalizations::dialModeButtonLabel(), QStringLiteral("切换到表盘模式"));
    QCOMPARE(CustomMaterialLocalizations::inputTimeModeButtonLabel(), QStringLiteral("切换到输入模式"));
    // This label stays OK even in Chinese. It is not the text of the key 确定, which is 确定 in
    // Chinese and Ok, with a small k, in English.
    QCOMPARE(CustomMaterialLocalizations::okButtonLabel(), QStringLiteral("OK"));
    AppLocale::apply(QStringLiteral("en"));
    // Asked again after the switch, the labels have to come in English, so they can't be kept from
    // the first call.
    QCOMPARE(CustomMaterialLocalizations::dialModeButtonLabel(), QStringLiteral("Switch to dial mode"));
    QCOMPARE(CustomMaterialLocalizations::inputTimeModeButtonLabel(), QStringLiteral("Switch to input mode"));
}

// QTEST_MAIN creates the application object before the tests run, which they need because Qt
// installs translators on that object. The moc output is included after the class because the
// class is declared in a .cpp file.
QTEST_MAIN(TestTranslationLibrary)
#include "test_translation_library.moc"
