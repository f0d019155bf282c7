/*
 * Holds the program's texts in one constant table and looks them up by key, language and country.
 * On first use tables() turns kRows into a key list, one hash for English, one for Chinese and an
 * index from language name to hash; the accessors hand these out unchanged. find() walks from the
 * most specific name to the fallback language and returns a null string on a miss, which
 * translate() turns back into the key. A new text needs just a row in kRows, while a new language
 * needs a column, a hash and an entry in the index.
 */
#include "i18n/translation_library.h"

#include <QHash>

namespace {

// One row of the table: the key (the Chinese wording the code passes), the English text
// and, where the Chinese screen text is not the key itself, that text.
struct Row {
    // Compared character for character, including spaces and punctuation: the key "当前已经选择的Card : "
    // ends in a space, and a caller that drops it gets no match. Changing a key here means
    // changing it at the calls that pass it.
    const char *key;
    // Filled in by each row. A null here would become a null QString in tables(), which
    // translate() and Qt read as a missing text, so the user would see the Chinese key.
    const char *en;
    // Null means the key doubles as the Chinese text. A key that is more of a label than a screen
    // text needs its own wording here: "命令行用法" carries "用法", and with null the longer key would be
    // shown. Parameters must be spelled alike in both languages, since Tr::fill() replaces
    // "@ipSegment" by its exact name; the "%1" marks are not touched by it and are left to the
    // caller.
    const char *zh;
};

// In table order. "\n" is a line break inside the shown text; "@name" a parameter.
constexpr Row kRows[] = {
    {"主页", "Home", nullptr},
    {"测试页面", "Test page", nullptr},
    {"报告", "Report", nullptr},
    {"设置", "Settings", nullptr},
    {"开灯", "LED ON", nullptr},
    {"关灯", "LED OFF", nullptr},
    {"重启", "Reboot", nullptr},
    {"更改IP", "Change IP", nullptr},
    {"切换模式", "Change Mode", nullptr},
    {"发送指令", "Command", nullptr},
    {"搜索IP", "Fuzzy IP or Multi-IP", nullptr},
    {"搜索", "Search", nullptr},
    {"首页", "First page", nullptr},
    {"上一页", "Previous page", nullptr},
    {"下一页", "Next page", nullptr},
    {"尾页", "Last page", nullptr},
    {"每页行数", "Rows per page", nullptr},
    {"清除", "Clear", nullptr},
    {"模式", "Mode", nullptr},
    {"在线模式", "Online mode", nullptr},
    {"离线模式", "Offline mode", nullptr},
    {"当前场地", "Current farm", nullptr},
    {"场地", "Farm", nullptr},
    {"扫描网段", "IP Segments", nullptr},
    {"新增", "Add New", nullptr},
    {"请输入新场地名称", "Please enter the farm name", nullptr},
    {"确认删除", "Confirm to delete?", "确认删除 ?"},
    {"删除场地后,对应的扫描网段也将会被删除", "The IP segments associated with \nthe farm will also be deleted",
     "删除场地后,\n对应的扫描网段也将会被删除"},
    {"取消", "Cancel", nullptr},
    {"确定", "Ok", nullptr},
    {"请输入新扫描网段", "Please enter IP segment", nullptr},
    {"确认删除网段吗", "Confirm to delete?", "确认删除网段吗?"},
    {"请输入网段", "Please enter the IP segment", nullptr},
    {"网段已存在", "The IP segment already exists", nullptr},
    {"网段查询", "Segment query", nullptr},
    {"IP段与总计", "IP segment: [ @ipSegment ] , count[ @count ]", "IP段: [ @ipSegment ] , 总计[ @count ]"},
    {"开始扫描", "Start searching", nullptr},
    {"网段不合法请检查格式", "IP segment format is incorrect, please check", "网段不合法, 请检查格式"},
    {"IP数量", "Number of IP", nullptr},
    {"当前算力", "Hashrate", nullptr},
    {"当前温度", "Temperature", nullptr},
    {"当前转速", "Fan speed", nullptr},
    {"内容", "Content", nullptr},
    {"状态", "Status", nullptr},
    {"运行时长", "Uptime", nullptr},
    {"一小时平均算力", "Hash avg (GH/s)", "平均算力 (GH/s)"},
    {"温度", "Temp", nullptr},
    {"算力板最高温度", "TMax", "最高温度"},
    {"算力板平均温度", "TAvg", "平均温度"},
    {"风扇转速", "Fan ratio(%)", "风扇转速(%)"},
    {"风扇状态", "Fan status", nullptr},
    {"类型", "Model", "型号"},
    {"最大芯片温度", "MaxChipT", nullptr},
    {"固件版本", "Version", nullptr},
    {"扫描时间", "Scan time", nullptr},
    {"执行间隔时间", " Thread Delay", nullptr},
    {"电源状态", "Power status", nullptr},
    {"工作模式", "Work mode", nullptr},
    {"重启原因", "BootBy", nullptr},
    {"刷新", "Refresh", nullptr},
    {"提示", "Tips", nullptr},
    {"未连接到机器请稍后再试", "Not connected to the miner, please try again later", "未连接到机器, 请稍后再试"},
    {"无IP数据", "No IP data", nullptr},
    {"算力分布", "Hashrate distribution(T)", "算力分布(T)"},
    {"自动扫描间隔", "Auto scan interval (minutes)", "自动扫描间隔(分钟)"},
    {"分钟", "@minutes mins", "@minutes 分钟"},
    {"主题", "Theme", nullptr},
    {"语言", "Language", nullptr},
    {"温度单位", "Temperature units", nullptr},
    {"线程数量", "Scan Threads", "扫描线程数"},
    {"基础设置", "General", nullptr},
    {"扫描IP设置", "IP Segments", nullptr},
    {"矿池设置", "Mining Pools", nullptr},
    {"预警设置", "Alert Threshold", nullptr},
    {"场地设置", "Mining Farms", nullptr},
    {"场地名称", "Farms name", nullptr},
    {"场地描述", "Farms description", nullptr},
    {"新增场地", "Add farms", nullptr},
    {"创建矿场描述", "Create mining farms for efficient management of multiple sites",
     "添加矿场可以更方便的管理多个场地"},
    {"名称", "Name", nullptr},
    {"描述", "Description", nullptr},
    {"操作", "Operate", nullptr},
    {"创建网段描述",
     "Create multiple IP ranges to each mining farm allows for more precise and time-saving miner searches",
     "为每个矿场添加多个IP段，方便分段管理，也可减少扫描场地设备花费的时间"},
    {"网段", "IP Range", nullptr},
    {"注意", "Warning", nullptr},
    {"请先选择一个场地", "Please select a farm first", nullptr},
    {"自定义列", "Customized", nullptr},
    {"详情", "Detail", nullptr},
    {"已选择", "Selected", nullptr},
    {"更改矿池", "Change pool", nullptr},
    {"创建矿池描述", "Add multiple pool providers' endpoints to facilitate efficient mining pool management",
     "添加不同的矿池账户和挖矿链接，以供场地设备更换其他矿池"},
    {"矿池配置", "Mining pool config", nullptr},
    {"保存", "Save", nullptr},
    {"新建矿池", "Add Mining Pool", nullptr},
    {"该字段为必填项", "This field is required", nullptr},
    {"指令", "Command", nullptr},
    {"发送到", "Send To", nullptr},
    {"发送", "Send", nullptr},
    {"响应", "Response", nullptr},
    {"重新扫描", "Rescan", nullptr},
    {"未响应", "No response", nullptr},
    {"管理", "Manage", nullptr},
    {"修改矿池后机器会自动进行重启", "After modifying the mining pool, the machine will automatically restart",
     "修改矿池后, 机器会自动进行重启"},
    {"功率等级", "Power level", nullptr},
    {"正常模式", "Normal Mode", nullptr},
    {"高性能模式", "High Performance Mode", nullptr},
    {"Power模式", "Power Mode", nullptr},
    {"错误", "Error", nullptr},
    {"查看失败列表", "Check", nullptr},
    {"请选择矿池", "Please select a mining pool", nullptr},
    {"请选择机器", "Please select machine", nullptr},
    {"启用", "Enable", nullptr},
    {"禁用", "Disable", nullptr},
    {"修改后机器会自动进行重启", "After modification, the machine will automatically restart",
     "修改后, 机器会自动进行重启"},
    {"获取机器最新数据", "Get the latest machine data", nullptr},
    {"请重试", "Please try again", nullptr},
    {"扫描启动失败", "The scan could not start", nullptr},
    {"缺少IP、掩码或网关的机器已跳过", "Miners without IP, mask or gateway were left out", nullptr},
    {"该机器的数据已不存在, 请重新扫描后查看", "This miner's data is no longer stored. Scan again to see it.", nullptr},
    {"创建预警描述", "Add triggers to monitor miners' running data and give alerts when preset thresholds are met",
     "添加触发器可用来自动监控设备的运行状态，在达到设定阈值时发出告警信息"},
    {"属性", "Attribute", nullptr},
    {"触发器", "Trigger", nullptr},
    {"新触发器", "New Trigger", nullptr},
    {"条件", "Condition", nullptr},
    {"矿池", "Pool", nullptr},
    {"环境温度", "Ambient Temperature", nullptr},
    {"大于", "Greater than", nullptr},
    {"小于", "Less than", nullptr},
    {"等于", "Equal to", nullptr},
    {"不等于", "Not equal", nullptr},
    {"矿池异常", "Mining pool error, please check the mining pool settings", "矿池异常告警，请查看"},
    {"温度异常", "Temperature abnormal, please check the device’s ambient temperature", "温度异常告警，请查看"},
    {"请确保已开启自动扫描功能", "Please make sure that the auto scanning function is turned on",
     "请确保已开启自动扫描功能,否则无法设置该功能"},
    {"请重新扫描之后在尝试设置", "Please rescan to get the latest status of the machine and then try to set up again",
     "请重新扫描以或许机器的最新状态，然后再尝试设置"},
    {"指令正在执行中", "Processing instructions…", "指令正在执行中..."},
    {"确认删除触发器吗", "Confirm to delete the trigger?", "确认删除触发器吗?"},
    {"更换IP", "Change IP", nullptr},
    {"更换IP描述", "Is monitoring LED status, please turn on LED in order", "正在监控LED状态，请按顺序打开LED"},
    {"序号", "Order", nullptr},
    {"当前IP", "Current IP", nullptr},
    {"目标IP", "Target IP", nullptr},
    {"掩码", "Mask", nullptr},
    {"网关", "Gateway", nullptr},
    {"开始监听", "Listen start", nullptr},
    {"停止", "Stop", nullptr},
    {"设为DHCP", "DHCP", "DHCP"},
    {"设为STATIC", "STATIC", "STATIC"},
    {"升级", "Upgrade", nullptr},
    {"启用的网段", "Enable Segment", nullptr},
    {"操作成功", "@count successful", "操作成功 @count 条"},
    {"操作失败", "@count failed", "操作失败 @count 条"},
    {"批量运行进度", "@done / @total miners done", "已完成 @done / @total 台"},
    {"批量运行已停止", "stopped", "已停止"},
    {"先在设置中新建矿池", "No pool configuration yet: widen the window and add one in Settings, Pools.",
     "还没有矿池配置: 请放宽窗口, 在 设置 > 矿池 中新建."},
    {"机器升级描述",
     "Choose a firmware file (.kfw) and send it to the selected miners; each restarts after a successful upgrade.",
     "选择固件文件(.kfw)并发送到所选机器, 升级成功后机器会自动重启"},
    {"上传", "Upload", nullptr},
    {"睡眠", "Sleep", nullptr},
    {"唤醒", "Wakeup", nullptr},
    {"确认升级吗", "Confirm upgrade?", "确认升级吗?"},
    {"成功升级后机器会自动进行重启", "After a successful upgrade, the machine will automatically restart",
     "成功升级后, 机器会自动进行重启"},
    {"确认", "confirm", nullptr},
    {"此操作会打开浏览器", "Open link in an external browser?", "使用外部浏览器打开此链接？"},
    {"协议", "DHCP", "DHCP"},
    {"上传或拖拽", "Upload or drag", nullptr},
    {"升级文件类型有误", "Upgrade file extension type is wrong", nullptr},
    {"调度设置", "Schedule", nullptr},
    {"创建调度描述", "Add schedule tasks to manage devices sleep and wake", "添加定时任务来管理场地设备的休眠和唤醒"},
    {"动作", "Action", nullptr},
    {"时间", "Time", nullptr},
    {"重复", "Repeat", nullptr},
    {"数量", "Count", nullptr},
    {"确认删除调度器吗", "Confirm to delete the scheduler?", "确认删除调度器吗?"},
    {"新调度器", "New Scheduler", nullptr},
    {"切换到表盘模式", "Switch to dial mode", nullptr},
    {"切换到输入模式", "Switch to input mode", nullptr},
    {"选择时间", "Select time", nullptr},
    {"时间无效", "Invalid time", nullptr},
    {"选择小时", "Hour", "小时"},
    {"选择分钟", "Minute", "分钟"},
    {"周一", "Mon", nullptr},
    {"周二", "Tues", nullptr},
    {"周三", "Wed", nullptr},
    {"周四", "Thur", nullptr},
    {"周五", "Fri", nullptr},
    {"周六", "Sat", nullptr},
    {"周日", "Sun", nullptr},
    {"操作机器数量", "Operating machines count", nullptr},
    {"请输入数字", "Please enter number", nullptr},
    {"温度超出范围", "Enter a temperature from -100 °C to 200 °C (-148 °F to 392 °F)",
     "请输入 -100 °C 到 200 °C (-148 °F 到 392 °F) 之间的温度"},
    {"请大于1", "Please be greater than 1", nullptr},
    {"每天", "Every day", nullptr},
    {"请选择星期", "Please select week day", nullptr},
    {"确认删除矿池吗", "Deleting the mining pool will not affect devices currently using this configuration",
     "删除矿池配置项不会影响正在使用此配置项的设备"},
    {"使用浏览器打开", "Open with default browser", nullptr},
    {"矿工号拼接形式", "Worker format:", "矿工格式:"},
    {"矿工号1", "worker.ip", "矿工号.当前ip"},
    {"矿工号2", "worker", "矿工号"},
    {"是否重启", "Restart:", "重启:"},
    {"是", "Yes", nullptr},
    {"否", "No", nullptr},
    {"不能包含逗号或竖线", "Must not contain \",\" or \"|\"", "不能包含逗号(,)或竖线(|)"},
    {"请先添加矿池配置", "Please add a mining pool configuration first", nullptr},
    {"矿机登录账号", "Miner login user", nullptr},
    {"矿机登录密码", "Miner login password", nullptr},
    {"矿机登录描述", "The administrator login the pool and IP commands carry to the miners",
     "修改矿池和IP时发送给矿机的管理员账号"},
    {"显示密码", "Show password", nullptr},
    {"隐藏密码", "Hide password", nullptr},
    {"设置页脚", "Every change takes effect at once and is saved.", "所有修改立即生效并自动保存。"},
    {"暂无数据", "No data", nullptr},
    {"无IP Segment数据", "This farm has no enabled IP segment: add or enable one in Settings",
     "当前场地没有启用的IP网段, 请在设置中添加或启用"},
    {"调度器保存失败", "The scheduler could not be saved", nullptr},
    {"升级文件过大", "The file is larger than 256 MiB: no firmware is that large. Please check the file you chose",
     "文件超过 256 MiB, 不可能是固件, 请检查所选文件"},
    {"升级文件为空", "The file is empty (0 bytes): it holds no firmware. Please check the file you chose",
     "文件为空 (0 字节), 不含固件, 请检查所选文件"},
    {"升级文件读取失败", "The upgrade file could not be read", nullptr},
    {"固件文件", "Firmware", nullptr},
    {"移除文件", "Remove the file", nullptr},
    {"仅仅改这一条数据吗?", "Change only this one miner?", nullptr},
    {"当前已经选择的Card : ", "Selected cards: ", nullptr},
    {"算力范围", "Hashrate (TH/s)", "算力范围(T)"},
    {"占比", "Share", nullptr},
    {"矿机总数", "Total miners", nullptr},
    {"扫描进度", "Scanning: @done / @total addresses, @found miners found",
     "扫描中: @done / @total 个地址, 已发现 @found 台矿机"},
    // ---- scan storage ----
    {"磁盘已满或数据库无法写入, 扫描已停止。已保存的数据保留, 请释放磁盘空间后重新扫描",
     "The disk is full or the database cannot be written: the scan was stopped. The miners already stored are "
     "kept; free some disk space and scan again.",
     nullptr},
    {"部分扫描结果未能保存, 详情见日志", "Some scan results could not be saved; the log has the details.", nullptr},
    // ---- command line ----
    {"另一个程序正在扫描此配置, 请等它结束后再扫描",
     "Another program is scanning this profile. Scan again once it has finished.", nullptr},
    {"命令行无法读取设置文件", "The settings file @path cannot be read.", "无法读取设置文件 @path"},
    {"命令行设置文件只读",
     "The settings file @path (or its folder) is read-only, so nothing could be saved. Give your user write "
     "permission on it, then run the command again.",
     "设置文件 @path (或其所在文件夹) 为只读, 无法保存任何内容。请为当前用户开启写权限, 然后重新运行命令。"},
    {"命令行无法创建设置目录", "The settings folder @path cannot be created.", "无法创建设置文件夹 @path"},
    {"命令行无法创建设置文件", "The settings file @path cannot be created.", "无法创建设置文件 @path"},
    {"命令行设置文件版本更新",
     "The settings file @path was written by a newer version of Tallow; this version cannot use it.",
     "设置文件 @path 由更新版本的 Tallow 写入, 当前版本无法使用。"},
    {"命令行设置文件已损坏", "The settings file @path is damaged or is not a settings file.",
     "设置文件 @path 已损坏或不是设置文件"},
    {"命令行无法打开数据库", "The database @path cannot be opened: @error", "无法打开数据库 @path: @error"},
    {"命令行无法读取场地设置", "The farm settings cannot be read: @error", "无法读取场地设置: @error"},
    {"命令行用法", "Usage", "用法"},
    {"命令行说明",
     "Scans the farm, lists its miners and runs batch operations on them, on the window's profile "
     "(TALLOW_PROFILE_DIR, else the default one).",
     "在窗口使用的配置 (TALLOW_PROFILE_DIR, 否则为默认配置) 上扫描场地、列出矿机并批量操作矿机。"},
    {"命令行扫描摘要", "scan the current farm (or --farm NAME), as the Rescan button does",
     "扫描当前场地 (或 --farm 指定的场地), 与重新扫描按钮相同"},
    {"命令行列表摘要", "list the miners of the status table", "列出状态表中的矿机"},
    {"命令行执行摘要", "run a batch operation on the chosen miners", "对选中的矿机执行批量操作"},
    {"命令行退出状态", "Exit status: 0 everything succeeded, 1 something failed, 2 the command line is wrong.",
     "退出状态: 0 全部成功, 1 有失败, 2 命令行有误。"},
    {"命令行选项帮助", "show this help", "显示此帮助"},
    {"命令行查看帮助", "See: @help", "请查看: @help"},
    {"命令行缺少命令", "No command given.", "未指定命令。"},
    {"命令行未知命令", "Unknown command: @command", "未知命令: @command"},
    {"命令行多余的参数", "Unexpected arguments", "多余的参数"},
    {"命令行扫描说明",
     "Empties the status table and fills it with the miners of the current farm, as the window's Rescan does. "
     "Progress goes to standard error. Refused while another program scans the same profile.",
     "清空状态表并写入当前场地的矿机, "
     "与窗口的重新扫描相同。进度输出到标准错误。另一个程序正在扫描同一配置时拒绝执行。"},
    {"命令行场地选项", "make the farm of this name the current one, then scan it", "将此名称的场地设为当前场地后扫描"},
    {"命令行网段选项", "scan only this IP segment of the farm (added to the farm when it is new)",
     "只扫描场地的此网段 (场地没有此网段时先添加)"},
    {"命令行没有此场地", "No farm is named \"@name\". Farms: @names", "没有名为 \"@name\" 的场地。场地: @names"},
    {"命令行场地重名", "Several farms are named \"@name\".", "有多个名为 \"@name\" 的场地。"},
    {"命令行已添加网段", "Segment @segment added to the farm (@count addresses).",
     "已向场地添加网段 @segment (@count 个地址)。"},
    {"命令行扫描完成", "Scan of @name finished: @count miners stored.", "@name 扫描完成: 已保存 @count 台矿机。"},
    {"命令行列表说明", "Lists the current farm's miners in the grid's order, abnormal ones first.",
     "按表格顺序列出当前场地的矿机, 异常的在前。"},
    {"命令行搜索选项", "only addresses containing TEXT (with commas: exactly those addresses)",
     "只列出包含 TEXT 的地址 (含逗号时: 正好这些地址)"},
    {"命令行异常选项", "only miners with an abnormality", "只列出异常的矿机"},
    {"命令行列表格式选项", "output format (default table)", "输出格式 (默认 table)"},
    {"命令行异常列", "Abnormality", "异常"},
    {"命令行未知格式", "Unknown format: @format", "未知格式: @format"},
    {"命令行读取矿机失败", "The miners cannot be read: @error", "无法读取矿机: @error"},
    {"命令行矿机数", "@count miners", "@count 台矿机"},
    {"命令行执行说明",
     "Runs an operation on the chosen miners of the current farm, judged as in the window. OPERATION: led-on, "
     "led-off, reboot, dhcp, sleep, wake, pool, mode, raw \"TEXT\".",
     "对当前场地选中的矿机执行操作, 判定规则与窗口相同。OPERATION: led-on, led-off, reboot, dhcp, sleep, wake, pool, "
     "mode, raw \"TEXT\"。"},
    {"命令行执行搜索选项", "the miners whose address contains TEXT (with commas: exactly those addresses)",
     "地址包含 TEXT 的矿机 (含逗号时: 正好这些地址)"},
    {"命令行IP选项", "exactly these addresses, separated by commas", "正好这些地址, 以逗号分隔"},
    {"命令行执行格式选项", "output format (default text)", "输出格式 (默认 text)"},
    {"命令行矿池配置选项", "pool: the pool configuration of this name", "pool: 此名称的矿池配置"},
    {"命令行矿工名形式选项", "pool: worker name with the miner's address (default) or alone",
     "pool: 矿工名带矿机地址 (默认) 或不带"},
    {"命令行模式选项", "mode: 1 normal, 2 high performance, 3 power mode",
     "mode: 1 正常模式, 2 高性能模式, 3 Power模式"},
    {"命令行功率等级选项", "mode 3: the power level", "mode 3: 功率等级"},
    {"命令行重启选项", "pool, mode: restart the miners afterwards", "pool, mode: 之后重启矿机"},
    {"命令行选择矿机", "Choose the miners with either --search TEXT or --ip LIST.",
     "请用 --search TEXT 或 --ip LIST 之一选择矿机。"},
    {"命令行IP无效", "Not an IPv4 address: @ip", "不是 IPv4 地址: @ip"},
    {"命令行缺少操作", "No operation given.", "未指定操作。"},
    {"命令行未知操作", "Unknown operation: @operation", "未知操作: @operation"},
    {"命令行选项不适用", "@option does not apply to @operation.", "@option 不适用于 @operation。"},
    {"命令行缺少选项", "@option is needed.", "需要 @option。"},
    {"命令行缺少指令", "The command to send is empty.", "要发送的指令为空。"},
    {"命令行没有此矿池配置", "No pool configuration is named \"@name\". Configurations: @names",
     "没有名为 \"@name\" 的矿池配置。矿池配置: @names"},
    {"命令行矿池配置重名", "Several pool configurations are named \"@name\".", "有多个名为 \"@name\" 的矿池配置。"},
    {"命令行矿工名形式无效", "Unknown worker name form: @form (worker.ip or worker)",
     "未知的矿工名形式: @form (worker.ip 或 worker)"},
    {"命令行模式无效", "Unknown mode: @mode (1, 2 or 3)", "未知模式: @mode (1, 2 或 3)"},
    {"命令行不在状态表中", "not in the status table (scan first); nothing was sent", "不在状态表中 (请先扫描), 未发送"},
    {"命令行没有匹配的矿机", "No miner of the current farm matches.", "当前场地没有匹配的矿机。"},
    {"命令行正在执行", "Running @operation on @count miners...", "正在对 @count 台矿机执行 @operation..."},
    {"命令行操作未能启动", "The operation could not be started; the log has the details.",
     "操作未能启动, 详情见日志。"},
    // ---- desktop citizen ----
    {"导出", "Export", nullptr},
    {"导出CSV", "Export CSV", "导出 CSV"},
    {"CSV文件", "CSV files", "CSV 文件"},
    {"导出失败", "Export failed", nullptr},
    {"导出读取数据失败", "The table could not be read; nothing was exported. The log has the details.",
     "读取表格数据失败, 未导出任何内容, 详情见日志。"},
    {"无法写入导出文件", "@path could not be written: @error", "无法写入 @path: @error"},
    {"导出完成", "Exported @count rows to @path", "已导出 @count 行到 @path"},
    {"导出失败列表", "Export list", nullptr},
    {"全选本页", "Select the rows of this page", nullptr},
    {"快捷键", "Keyboard shortcuts", nullptr},
    {"快捷键搜索", "Search IP addresses", "搜索IP"},
    {"快捷键重新扫描", "Rescan the farm", "重新扫描场地"},
    {"快捷键关闭弹窗", "Close the open sheet or dialog", "关闭当前弹窗"},
    {"快捷键全选本页", "Select every row of the page", "选中本页所有行"},
    {"快捷键导出", "Export every row matching the search to a CSV file", "将所有符合搜索的行导出为 CSV 文件"},
    {"快捷键设置", "Open the settings", "打开设置"},
    {"快捷键退出", "Quit Tallow (closing the window only minimises it)", "退出 Tallow (关闭窗口只会最小化)"},
    {"快捷键列表", "Show this list", "显示此列表"},
    {"显示", "Show", nullptr},
    {"退出", "Quit", nullptr},
    {"程序仍在运行", "Tallow is still running", "Tallow 仍在运行"},
    {"关闭窗口最小化到托盘",
     "Closing the window only minimises it: scans and schedules go on. Quit from this icon's menu or with Ctrl+Q.",
     "关闭窗口只会将其最小化, 扫描和定时任务继续运行。请从此图标的菜单或按 Ctrl+Q 退出。"},
    {"关闭窗口最小化",
     "Closing the window only minimises it: scans and schedules go on. To quit, press Ctrl+Q, or close the "
     "window again while it is minimised.",
     "关闭窗口只会将其最小化, 扫描和定时任务继续运行。要退出, 请按 Ctrl+Q, 或在窗口最小化时再次关闭它。"},
    // ---- alerts and home page ----
    {"未找到: %1", "Not found: %1", nullptr},
    {"新异常 %1 台", "%1 newly abnormal", nullptr},
    {"新失联 %1 台", "%1 newly missing", nullptr},
    {"场地 %1: %2", "Farm %1: %2", nullptr},
    {"等 %1 台", "and others, %1 in all", "等, 共 %1 台"},
    {"Webhook", "Webhook", nullptr},
    {"Webhook 发送失败", "The webhook could not be sent", nullptr},
    {"@seconds 秒内未完成", "no complete answer within @seconds s", nullptr},
    {"重定向到 @target, 未跟随", "redirected to @target, not followed", nullptr},
    {"Webhook 网址无效", "The webhook address must be an http:// or https:// address. It was not saved.",
     "Webhook 网址须以 http:// 或 https:// 开头, 未保存。"},
    {"Webhook 说明",
     "After a scan that finds miners newly abnormal or missing, a JSON POST goes to this address (at most once a "
     "minute). Empty: none.",
     "扫描发现新异常或新失联的矿机后, 向此地址发送一次 JSON POST (每分钟最多一次)。留空: 不发送。"},
    {"停止扫描", "Stop the scan: the miners found so far stay", "停止扫描: 已找到的矿机保留"},
    // ---- scan history ----
    {"扫描对比缺失", "@count missing", "缺失 @count 台"},
    {"扫描对比新增", "@count new", "新增 @count 台"},
    {"扫描对比迁移", "@count moved", "换地址 @count 台"},
    {"扫描对比变更", "@count changed", "变更 @count 台"},
    {"查看扫描对比", "Show what changed since the previous scan", "查看与上次扫描相比的变化"},
    {"扫描对比", "Since the previous scan", "与上次扫描相比"},
    {"扫描对比说明", "Scan of @time: @count miners answered on @asked addresses.",
     "@time 的扫描: @asked 个地址中 @count 台矿机应答。"},
    {"对比缺失", "Missing", "缺失"},
    {"对比新增", "New", "新增"},
    {"对比迁移", "Moved", "换地址"},
    {"对比变更", "Changed", "变更"},
    {"对比类别", "Change", "变化"},
    {"矿机标识", "MAC / DNA", nullptr},
    {"上次地址", "Previous IP", "上次IP"},
    {"变更内容", "What changed", nullptr},
    {"按地址对比", "no MAC or DNA: compared by address", "无 MAC 和 DNA, 按地址对比"},
    {"选中以批量操作", "Select for batch", nullptr},
    // ---- read-back ----
    {"回读结果", "Applied @applied · Not applied @notApplied · Unreachable @unreachable",
     "已生效 @applied · 未生效 @notApplied · 无应答 @unreachable"},
    {"重试未生效", "Retry not applied", nullptr},
    {"重试", "Retry", nullptr},
    {"回读无法验证计数", "Not verifiable @count", "无法验证 @count"},
    {"回读未生效", "Not applied", "未生效"},
    {"回读无应答", "No answer to the read-back", nullptr},
    {"回读无法验证", "Not verifiable: the answer does not show the change", "无法验证: 应答中没有显示该项"},
    {"失败", "Not acknowledged", nullptr},
    {"操作失败原因未知", "Failed", nullptr},
    // ---- change IP targets ----
    {"目标不能为0.0.0.0", "The target cannot be 0.0.0.0", nullptr},
    {"目标含广播地址", "The target holds the broadcast address of this mask", nullptr},
    {"目标含组播地址", "The target holds a multicast or reserved address", nullptr},
    {"目标含网络地址", "The target holds the network address of this mask", nullptr},
    {"目标含网关地址", "The target holds the gateway's address", nullptr},
    {"目标不在网关的网段内", "The target lies outside the gateway's network under this mask", nullptr},
    {"掩码无效", "Not a valid mask", nullptr},
    {"目标地址已被表中矿机使用", "@ips already belong to miners in the table. Give these addresses anyway?",
     "@ips 已是表中矿机的地址。仍要使用这些地址吗?"},
    {"批量操作后回读", "Verify changes after batch operations", "批量操作后回读确认"},
    {"回读说明",
     "After changing pools, mode, sleep, LED or addresses, ask the miners again (after their restart) and report "
     "which ones applied the change.",
     "更改矿池、模式、休眠、LED 或地址后, 再次询问矿机 (重启后), 报告哪些矿机已生效。"},
    // ---- trends ----
    {"24小时", "24 h", "24 小时"},
    {"7天", "7 days", "7 天"},
    {"30天", "30 days", "30 天"},
    {"运行趋势", "Trends", nullptr},
    {"算力趋势", "Hashrate", "算力"},
    {"温度趋势", "Highest temperature", "最高温度"},
    {"暂无趋势数据", "No samples yet: they are taken at every completed scan.", "暂无数据: 每次扫描完成后记录一次。"},
    {"农场趋势", "Farm over time", nullptr},
    {"农场总算力", "Total hashrate", "总算力"},
    {"在线矿机", "Miners online", nullptr},
    {"趋势数据保留天数", "Keep trends for (days)", nullptr},
    // ---- links and appearance ----
    {"在浏览器中打开地址", "Open this address in your external browser?\n@url", "使用外部浏览器打开此地址？\n@url"},
    {"浏览器无法打开地址", "The browser could not open this address:\n@url", "浏览器无法打开此地址：\n@url"},
    // ---- home end-of-scan line and narrow layout ----
    {"上次扫描摘要", "Last scan @time · @answered of @asked answered · @duration",
     "上次扫描 @time · @asked 个地址中 @answered 台应答 · 耗时 @duration"},
    {"扫描停止摘要", "Scan stopped @time · @asked of @total asked · @answered answered · @duration",
     "扫描已停止 @time · 已询问 @asked/@total 个地址 · @answered 台应答 · 耗时 @duration"},
    {"耗时秒", "@seconds s", "@seconds 秒"},
    {"耗时分秒", "@minutes min @seconds s", "@minutes 分 @seconds 秒"},
    {"耗时时分", "@hours h @minutes min", "@hours 小时 @minutes 分"},
    {"点击打开场地设置", "Click to open the farm settings", nullptr},
    {"当前场地-无", "none", "无"},
    // ---- home empty states and farm summary ----
    {"首页空-无场地", "No farm yet: add one in the farm settings.", "还没有场地, 请在场地设置中添加。"},
    {"首页空-无启用网段", "No IP segment is switched on for this farm.", "当前场地没有启用的网段。"},
    {"首页空-无匹配", "No miner matches “@search”.", "没有与“@search”匹配的矿机。"},
    {"首页空-无匹配异常", "No abnormal miner matches “@search”.", "没有与“@search”匹配的异常矿机。"},
    {"首页空-无异常", "No abnormal miner on this farm.", "当前场地没有异常矿机。"},
    {"首页空-未扫描", "Not scanned yet. Press Rescan to find the miners.", "尚未扫描, 点击“重新扫描”查找矿机。"},
    {"首页空-无应答", "No miner answered the last scan: check the segments and the network.",
     "上次扫描没有矿机应答, 请检查网段和网络。"},
    {"首页空-扫描中", "Scanning… the miners found appear here.", "正在扫描… 找到的矿机将显示在这里。"},
    {"打开场地设置", "Open farm settings", nullptr},
    {"打开网段设置", "Open IP segments", nullptr},
    {"清除筛选", "Clear filters", nullptr},
    {"概况矿机", "Miners", "矿机"},
    {"概况显示", "Shown", "显示"},
    {"概况异常", "Abnormal @count", "异常 @count"},
    {"概况异常说明", "Show only the abnormal miners", "只显示异常矿机"},
    {"概况异常关闭", "Show all miners again", "重新显示全部矿机"},
    {"概况总算力", "Total", "总算力"},
    {"概况平均算力", "Average", "平均算力"},
    {"概况平均算力说明", "Average one-hour hashrate of the miners that hash (asleep ones left out)",
     "正在挖矿的矿机的一小时平均算力 (不含休眠矿机)"},
    {"概况最高温度", "Hottest", "最高温度"},
    {"概况最高温度说明", "The highest value of the Temp column over this farm's miners", "本场地矿机“温度”列的最高值"},
    // ---- readable cells and machine detail ----
    {"总计", "Total: @count", "总计: @count"},
    {"详情查询", "Row", "查询"},
    {"详情格式化", "Format", "格式化"},
    {"指令为空", "There is no command to send", nullptr},
    {"更改", "Change", nullptr},
    {"字段组基本信息", "Identity", "基本信息"},
    {"字段组性能", "Performance", "性能"},
    {"字段组温度与风扇", "Temperatures and fans", "温度与风扇"},
    {"字段组电源", "Power", "电源"},
    {"字段组矿池", "Pools", "矿池"},
    {"字段组网络", "Network", "网络"},
    {"字段组其他", "Other", "其他"},
    {"字段型号", "Model", "型号"},
    {"字段固件版本", "Firmware version", "固件版本"},
    {"字段软件版本", "Software version", "软件版本"},
    {"字段产品", "Product", "产品"},
    {"字段硬件类型", "Hardware type", "硬件类型"},
    {"字段软件类型", "Software type", "软件类型"},
    {"字段挖矿程序版本", "Mining software version", "挖矿程序版本"},
    {"字段API版本", "API version", "API 版本"},
    {"字段升级接口版本", "Upgrade API version", "升级接口版本"},
    {"字段STM8版本", "STM8 version", "STM8 版本"},
    {"字段引导程序版本", "Loader version", "引导程序版本"},
    {"字段回复状态", "Reply status", "回复状态"},
    {"字段回复时间", "Reply time", "回复时间"},
    {"字段回复代码", "Reply code", "回复代码"},
    {"字段异常", "Abnormality", "异常"},
    {"字段定位灯", "Locating LED on", "定位灯已开"},
    {"字段场地编号", "Farm ID", "场地编号"},
    {"字段记录编号", "Record number", "记录编号"},
    {"字段平均算力", "Average hashrate", "平均算力"},
    {"字段各板算力", "Hashrate per board", "各算力板算力"},
    {"字段系统状态", "System status", "系统状态"},
    {"字段休眠", "Sleep state", "休眠状态"},
    {"字段重启原因", "Restart cause", "重启原因"},
    {"字段频率", "Frequency", "频率"},
    {"字段硬件错误", "Hardware errors", "硬件错误"},
    {"字段可用内存", "Free memory", "可用内存"},
    {"字段算力板最高温度", "Highest board temperature", "算力板最高温度"},
    {"字段算力板平均温度", "Average board temperature", "算力板平均温度"},
    {"字段芯片最高温度", "Highest chip temperature", "芯片最高温度"},
    {"字段芯片平均温度", "Average chip temperature", "芯片平均温度"},
    {"字段目标温度", "Target temperature", "目标温度"},
    {"字段风扇转速", "Fan @n speed", "风扇 @n 转速"},
    {"字段风扇占空比", "Fan duty", "风扇占空比"},
    {"字段矿池地址", "Pool @n address", "矿池 @n 地址"},
    {"字段矿池在用", "Pool @n in use", "矿池 @n 使用中"},
    {"字段矿池接受", "Pool @n accepted shares", "矿池 @n 接受份额"},
    {"字段矿池拒绝", "Pool @n rejected shares", "矿池 @n 拒绝份额"},
    {"字段矿池过期", "Pool @n stale shares", "矿池 @n 过期份额"},
    {"字段矿池最后提交", "Pool @n last share", "矿池 @n 最后提交"},
    {"字段地址分配", "Address assignment", "地址分配"},
    {"字段静态地址", "Static", "静态"},
    {"字段网络故障", "Network failures", "网络故障"},
    {"字段时长天", "@d d @h h @m min", "@d 天 @h 小时 @m 分"},
    {"字段时长时", "@h h @m min @s s", "@h 小时 @m 分 @s 秒"},
    {"字段时长分", "@m min @s s", "@m 分 @s 秒"},
    {"字段日期时间格式", "MMM d, yyyy HH:mm:ss", "yyyy年M月d日 HH:mm:ss"},
    // ---- segment forms, chosen week days, one program per profile ----
    {"网段示例", "e.g. 10.10.1.1-200 or 10.10.1.200-10.10.2.50", "例如 10.10.1.1-200 或 10.10.1.200-10.10.2.50"},
    {"网段格式说明",
     "Not an IP segment. Accepted forms: 10.10.1.5 (one address), 10.10.1.1-200 (a range of the last number), "
     "10.10.1-3.1-200 (ranges of the last two numbers), 10.10.1.200-10.10.2.50 (first to last address, "
     "at most 65536)",
     "网段格式不正确。可用格式: 10.10.1.5 (单个地址), 10.10.1.1-200 (最后一段的范围), 10.10.1-3.1-200 "
     "(最后两段的范围), 10.10.1.200-10.10.2.50 (起始地址到结束地址, 最多 65536 个)"},
    {"已选星期", "Repeats on: @days", "重复: @days"},
};

// The lookup form of kRows, built once by tables() and read-only afterwards. The loop there puts
// each key into both hashes, so they hold the same key set: a key missing in Chinese is missing in
// English too, and the fallback in find() matters for languages that have no hash of their own.
struct Tables {
    // Kept beside the hashes because QHash iterates in no defined order. A key written twice in
    // kRows would be listed twice here but held once in each hash, so the list could then be
    // longer than the hashes.
    QStringList order;
    // Registered under "en" without a country, so "en_US" and "en_GB" both end up here by way of
    // the plain language step in find().
    QHash<QString, QString> enUs;
    // Complete even where a row has no Chinese text, because tables() stores the key itself in
    // that place. Readers need no special case for it.
    QHash<QString, QString> zhCn;
    // Index from the name that find() tries to the hash of that language. It has just "en" and
    // "zh"; adding a name such as "zh_TW" would make that hash win over "zh" for that country, and
    // keys absent from it would still be looked up under "zh".
    QHash<QString, const QHash<QString, QString> *> byLanguage;
};

// Gives shared access to the single Tables object. It is built on the first call, not at program
// start, so code that runs during static initialisation can already look up a text. C++ guarantees
// that it is built once even when several threads arrive together, and the const reference keeps
// callers from changing it.
const Tables &tables()
{
    // The lambda lets the object be filled step by step and still be const. It is called on the
    // spot, and only on the first pass through this line.
    static const Tables t = [] {
        Tables built;
        // The order of the rows matters for built.order and, if a key occurs twice, for the
        // hashes: QHash::insert() replaces the value, so the later row decides the text.
        for (const Row &row : kRows) {
            // The literals are decoded as UTF-8, the same encoding that Tr::t() and
            // TableTranslator use on the way in; another decoding would turn the Chinese keys into
            // strings that match nothing.
            const QString key = QString::fromUtf8(row.key);
            built.order.append(key);
            // Stored with its "@name" marks and line breaks as they stand; filling in values is
            // left to Tr::fill() after the lookup.
            built.enUs.insert(key, QString::fromUtf8(row.en));
            // For "主页" zh is null, so the entry maps "主页" to itself; for "类型" the entry holds
            // "型号". Storing the key explicitly matters: with the entry left out, a Chinese lookup
            // of "主页" would miss here and go on to the fallback language.
            built.zhCn.insert(key, row.zh ? QString::fromUtf8(row.zh) : key);
        }
        // The names are the plain codes that languageCode() yields for locales such as en_US and
        // zh_CN. With "zh_CN" as the name instead of "zh", a zh_TW locale would find no Chinese at
        // all and drop to the fallback.
        built.byLanguage.insert(QStringLiteral("en"), &built.enUs);
        built.byLanguage.insert(QStringLiteral("zh"), &built.zhCn);
        return built;
    }();
    return t;
}

} // namespace

// Lists the keys in the order of kRows, for callers that need a stable sequence. The reference
// points into the shared object and stays valid until the program's statics are destroyed; copy
// the list before changing it.
const QStringList &TranslationLibrary::keyOrder()
{
    return tables().order;
}

// Gives the whole English hash. Looking in it directly skips the fallback steps of find(), and
// QHash::value() on a missing key gives a null string rather than the key.
const QHash<QString, QString> &TranslationLibrary::enUs()
{
    return tables().enUs;
}

// Gives the whole Chinese hash. It has the same key set as enUs(), so walking one and reading the
// other finds a partner for each key; rows without their own Chinese wording show up with the
// value equal to the key.
const QHash<QString, QString> &TranslationLibrary::zhCn()
{
    return tables().zhCn;
}

// Finds the hash for one exact name, with no splitting and no fallback: "zh" succeeds, while
// "zh_CN", "ZH" and an empty name give null. Callers must test the result before use, as find()
// does. The hash is borrowed, so it must not be deleted.
const QHash<QString, QString> *TranslationLibrary::table(const QString &name)
{
    return tables().byLanguage.value(name, nullptr);
}

// Gives the names that table() accepts, taken from the index, so a language added there shows up
// here by itself. QHash returns its keys in no defined order, so sort the list before showing it
// or comparing it with a fixed one.
QStringList TranslationLibrary::languages()
{
    return tables().byLanguage.keys();
}

// Returns the first match among up to three names. For "类型" with "zh" and "CN" it tries "zh_CN",
// which has no hash, then "zh", which gives "型号". With "fr" and "FR" neither name has a hash, and
// the lookup ends at the fallback language. With an empty language only the fallback is tried,
// even if a country is given. The result is the raw text, its parameters not yet filled in.
QString TranslationLibrary::find(const QString &key, const QString &language, const QString &country)
{
    // Most specific first: "zh_CN", then "zh", then the fallback language.
    QStringList candidates;
    // Both parts are needed: without this test an empty country would form "zh_", a name that has
    // no hash. The separator has to be an underscore, the one QLocale::name() uses, so that names
    // in the index and names from a locale agree.
    if (!language.isEmpty() && !country.isEmpty())
        candidates << language + QLatin1Char('_') + country;
    // This step is the one that reaches "en" and "zh", as the index holds no name with a country.
    if (!language.isEmpty())
        candidates << language;
    // Added without a condition, so the list has at least one name. If the language already is the
    // fallback, a missing key gets looked up a second time with the same outcome.
    candidates << QString::fromLatin1(kFallbackLanguage);
    for (const QString &name : candidates) {
        // A name without a hash is skipped, not treated as a failure; that is how "zh_CN" leads on
        // to "zh".
        if (const auto *t = table(name)) {
            const auto it = t->constFind(key);
            // Presence decides, not content: a key stored with an empty text would count as found
            // and end the search. A miss lets the loop go on to the next, less specific name.
            if (it != t->constEnd())
                return *it;
        }
    }
    // A default QString is null, which differs from an empty text. translate() relies on this
    // difference, and TableTranslator passes the null straight on to Qt.
    return {};
}

// Translates for a given locale without going through the installed translator, so the result does
// not depend on the language currently in use. For "关灯" and a zh_CN locale the text is the key
// itself; for en_US it is "LED OFF". A key that is in no table comes back unchanged, so callers
// get something to display even for a text that has no row.
QString TranslationLibrary::translate(const QString &key, const QLocale &locale)
{
    // Both helpers split the same locale name, so find() can join the parts again: "pt" and "BR"
    // become "pt_BR". For the C locale the country is null and the country step drops out.
    const QString found = find(key, languageCode(locale), countryCode(locale));
    // The test is isNull() and not isEmpty(), so a row with an empty text would stay empty instead
    // of showing its key.
    return found.isNull() ? key : found;
}

// Gives the part of the locale name before the underscore. The C locale needs its own answer
// because its name is "C", which is no language code and has no entry in the index; a caller that
// passes the result to table() would get null.
QString TranslationLibrary::languageCode(const QLocale &locale)
{
    // "zh_CN" -> "zh"; QLocale::C reads as English.
    if (locale.language() == QLocale::C)
        return QString::fromLatin1(kFallbackLanguage);
    // section() counts fields from 0, and start and end are both 0, so one field comes back:
    // "en_US" splits into "en" and "US" and gives "en". A name without an underscore comes back
    // whole.
    return locale.name().section(QLatin1Char('_'), 0, 0);
}

// Gives the part after the underscore, or a null string if there is none, as for the C locale.
// find() then leaves out the country step, so a null result is a normal case and not an error.
QString TranslationLibrary::countryCode(const QLocale &locale)
{
    const QString name = locale.name();
    // Field 1 is the second one, so "zh_CN" gives "CN". The end index of 1 stops there; anything
    // after a further underscore would be cut off.
    return name.contains(QLatin1Char('_')) ? name.section(QLatin1Char('_'), 1, 1) : QString();
}
